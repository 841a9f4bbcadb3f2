// The meeting panel's real window on a private X server: showing the offer, clicking its
// "Oui" and dragging the recording bar leave the keyboard focus with the user's window; a
// card dragged with the real pointer keeps the point pressed under the pointer and its spot is
// saved there; a press on a card's button is its click or the card's drag, never both; the
// work area a top panel leaves is read without a window manager; a phase change during the
// slide-in leaves the panel hidden; without a compositor the window is cut to the view each
// phase shows; the tooltips of the cards, the bar and its handle are windows of their own
// beside the panel; and a screenshot of the offer card at its default spot.
#include "support/printers.h"
#include "support/views/shown_tooltips.h"

#include "look/desktop_space.h"
#include "look/panel_tooltip.h"
#include "meeting/meeting_controller.h"
#include "meeting/views/meeting_panel.h"
#include "platform/floating_panels.h"
#include "store/defaults.h"
#include "store/prefs.h"
#include "support/x11/x11_input.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTest>
#include <QUuid>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <ostream>
#include <vector>

namespace {

// The server's own view: who has the focus, and the work area a desktop panel would leave.
class Server {
public:
    Server()
        : c_(xcb_connect(nullptr, nullptr))
        , root_(xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root)
    {
    }
    ~Server() { xcb_disconnect(c_); }

    xcb_window_t focus()
    {
        xcb_get_input_focus_reply_t *reply = xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr);
        const xcb_window_t window = reply ? reply->focus : XCB_NONE;
        std::free(reply);
        return window;
    }

    // A 30-pixel panel along the top of a `width` × `height` screen, as the window manager
    // of a desktop would announce it.
    void topPanel(quint32 width, quint32 height) { workArea(0, 30, width, height - 30); }
    // The whole screen free, as announced without any desktop panel.
    void noPanel(quint32 width, quint32 height) { workArea(0, 0, width, height); }

    // Where the server has the window's top-left corner on the screen.
    QPoint origin(xcb_window_t window)
    {
        xcb_translate_coordinates_reply_t *reply = xcb_translate_coordinates_reply(
            c_, xcb_translate_coordinates(c_, window, root_, 0, 0), nullptr);
        const QPoint found = reply ? QPoint(reply->dst_x, reply->dst_y) : QPoint(-1, -1);
        std::free(reply);
        return found;
    }

private:
    void workArea(quint32 x, quint32 y, quint32 width, quint32 height)
    {
        const quint32 area[] = {x, y, width, height};
        xcb_change_property(
            c_, XCB_PROP_MODE_REPLACE, root_, atom("_NET_WORKAREA"), XCB_ATOM_CARDINAL, 32, 4, area);
        std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    }

    xcb_atom_t atom(const char *name)
    {
        xcb_intern_atom_reply_t *reply
            = xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, quint16(strlen(name)), name), nullptr);
        const xcb_atom_t found = reply ? reply->atom : XCB_NONE;
        std::free(reply);
        return found;
    }

    xcb_connection_t *c_;
    xcb_window_t root_;
};

QQuickItem *findNamed(QQuickItem *item, const QString &name)
{
    if (!item || !item->isVisible())
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = findNamed(child, name))
            return found;
    }
    return nullptr;
}

// The cut is a rounded outline made whole pixels: its edges may stand a pixel off the body's.
bool sameWithinAPixel(const QRect &a, const QRect &b)
{
    return std::abs(a.left() - b.left()) <= 1 && std::abs(a.top() - b.top()) <= 1
        && std::abs(a.right() - b.right()) <= 1 && std::abs(a.bottom() - b.bottom()) <= 1;
}

class MeetingPanelX11Test : public ::testing::Test {
protected:
    MeetingPanelX11Test()
        : controller(MeetingParts{})
        , panel(MeetingPanel::Parts{&controller, nullptr, nullptr, nullptr, [] { return false; }, {}})
    {
    }

    // The middle of a visible item of the panel, on the screen.
    QPoint centreOf(const QString &name)
    {
        QQuickWindow *window = panel.quickWindow();
        QQuickItem *item = window ? findNamed(window->contentItem(), name) : nullptr;
        if (!item)
            return {};
        return window->mapToGlobal(item->mapToScene(QPointF(item->width() / 2, item->height() / 2)))
            .toPoint();
    }

    // The pointer rests on the point first: the offer's buttons answer only once it is over
    // the card.
    void clickAt(QPoint point)
    {
        input.moveTo(point.x(), point.y());
        input.sync();
        QTest::qWait(400);
        input.button(1, true);
        input.button(1, false);
        input.sync();
        QTest::qWait(300);
    }

    Server server;
    test_x11::XTestInput input;
    MeetingController controller;
    MeetingPanel panel;
};

TEST_F(MeetingPanelX11Test, TheOfferItsButtonAndADragLeaveTheFocusWithTheUsersWindow)
{
    test_x11::TypingWindow typing;
    ASSERT_TRUE(typing.ok());
    typing.show();
    QTest::qWait(200);
    const xcb_window_t focused = server.focus();
    ASSERT_NE(focused, xcb_window_t(XCB_NONE));

    controller.setPhase(MeetingPhase::prompt(QStringLiteral("Discord"), QString()));
    QTest::qWait(500);
    ASSERT_TRUE(panel.quickWindow());
    ASSERT_TRUE(panel.quickWindow()->isVisible());
    EXPECT_EQ(server.focus(), focused);

    // "Oui" without an account ends the offer: the click reached the panel.
    const QPoint yes = centreOf(QStringLiteral("yesButton"));
    ASSERT_FALSE(yes.isNull());
    clickAt(yes);
    EXPECT_EQ(controller.currentPhase().kind, MeetingPhase::Kind::idle);
    EXPECT_EQ(server.focus(), focused);

    controller.setPhase(MeetingPhase::recording());
    QTest::qWait(400);
    const QRectF before = panel.window().frame();
    const QPoint handle = centreOf(QStringLiteral("compactHandle"));
    ASSERT_FALSE(handle.isNull());
    input.moveTo(handle.x(), handle.y());
    input.button(1, true);
    input.sync();
    QTest::qWait(50);
    for (int i = 1; i <= 10; ++i) {
        input.moveTo(handle.x() + 20 * i, handle.y() - 10 * i);
        input.sync();
        QTest::qWait(20);
    }
    input.button(1, false);
    input.sync();
    QTest::qWait(400);
    EXPECT_NEAR(panel.window().frame().x() - before.x(), 200, 1.5);
    EXPECT_NEAR(panel.window().frame().y() - before.y(), 100, 1.5);
    EXPECT_EQ(server.focus(), focused);
}

// A quick drag leaves the panel behind the pointer between its steps, so the bar hears the
// pointer leave; once the drag ends with the pointer resting on the bar, the bar is hovered
// again ("Terminer" beside the handle) without the pointer moving.
TEST_F(MeetingPanelX11Test, TheBarKeepsItsHoverAfterAQuickDrag)
{
    controller.setPhase(MeetingPhase::recording());
    QTest::qWait(400);
    const QPoint handle = centreOf(QStringLiteral("compactHandle"));
    ASSERT_FALSE(handle.isNull());
    input.moveTo(handle.x(), handle.y());
    input.sync();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !centreOf(QStringLiteral("compactStop")).isNull(); }, 2000));
    ASSERT_TRUE(panel.ui().hover());
    QTest::qWait(300); // the widened bar in place

    input.button(1, true);
    input.sync();
    QTest::qWait(50);
    QPoint at = handle;
    for (int i = 0; i < 8; ++i) {
        at += QPoint(40, -40);
        input.moveTo(at.x(), at.y());
        input.sync();
        // The last step is released at once, before the panel has caught up with it.
        if (i < 7)
            QTest::qWait(50);
    }
    input.button(1, false);
    input.sync();

    // The pointer rests where the drag left it, on the bar.
    QTest::qWait(MeetingPanelUI::leaveDelayMs + MeetingPanelUI::enterDelayMs + 400);
    QQuickWindow *window = panel.quickWindow();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->geometry().contains(at));
    EXPECT_TRUE(panel.ui().hover());
    EXPECT_FALSE(centreOf(QStringLiteral("compactStop")).isNull());

    // Leaving afterwards still folds the bar back.
    input.moveTo(1000, 500);
    input.sync();
    EXPECT_TRUE(QTest::qWaitFor([this] { return !panel.ui().hover(); }, 2000));
}

// A card dragged as a hand drags it: shown at the default spot or at `from` (the spot's
// fractions of the work area), pressed at `grab` from the card's top-left corner, then
// `motions` motions `pauseMs` apart, each `step` further from the press (rounded to whole
// pixels), and let go where the last one left the pointer. Each case stays on the sides of
// the screen it starts on: a drop on other sides settles the panel on those, from the point
// of the folded bar, which is not what is measured here.
struct CardDragCase {
    const char *label;
    MeetingPhase::Kind kind;
    std::optional<QPointF> from;
    QPoint grab;
    QPointF step;
    int motions;
    int pauseMs;
};

void PrintTo(const CardDragCase &c, std::ostream *os)
{
    *os << c.label;
}

MeetingPhase phaseShowing(MeetingPhase::Kind kind)
{
    switch (kind) {
    case MeetingPhase::Kind::prompt:
        return MeetingPhase::prompt(QStringLiteral("Discord"), QString());
    case MeetingPhase::Kind::processing:
        return MeetingPhase::processing();
    case MeetingPhase::Kind::done:
        return MeetingPhase::done(
            QUuid::fromString(QStringLiteral("{5e0b7d43-54c1-4c5b-9a0e-2f54a3b1c6d7}")));
    case MeetingPhase::Kind::failed:
        return MeetingPhase::failed(QStringLiteral("Échec de la transcription"));
    default:
        return MeetingPhase::idle();
    }
}

// A card shown on the server, where the tests find it, press it and see where it went.
class CardOnTheServer : public MeetingPanelX11Test {
protected:
    // The cases are laid out on the whole 1600 × 1200 screen: a desktop panel announced by an
    // earlier test of the same server is taken away.
    bool wholeScreenFree()
    {
        QScreen *screen = QGuiApplication::primaryScreen();
        server.noPanel(quint32(screen->geometry().width()), quint32(screen->geometry().height()));
        return QTest::qWaitFor([screen] { return screen->availableGeometry() == screen->geometry(); }, 5000);
    }

    // The bar of the card shown last: the offer's or the status card's.
    QQuickItem *card()
    {
        QQuickWindow *window = panel.quickWindow();
        if (!window)
            return nullptr;
        const bool offer = shownKind == MeetingPhase::Kind::prompt;
        return findNamed(
            window->contentItem(), offer ? QStringLiteral("offerGlass") : QStringLiteral("statusGlass"));
    }

    // The card's top-left corner where the server shows it, once the server has the window
    // where Qt put it: nothing while the server is still moving it.
    std::optional<QPoint> cardOnTheServer()
    {
        QQuickWindow *window = panel.quickWindow();
        QQuickItem *bar = card();
        if (!window || !bar)
            return std::nullopt;
        const QPoint origin = server.origin(xcb_window_t(window->winId()));
        if (origin != window->geometry().topLeft())
            return std::nullopt;
        return origin + bar->mapToScene(QPointF(0, 0)).toPoint();
    }

    // Shows the card of `kind` and waits until it rests where the panel placed it (slid in,
    // fully opaque) and the server shows it there: a press there then lands on it.
    std::optional<QPoint> shownCard(MeetingPhase::Kind kind)
    {
        shownKind = kind;
        controller.setPhase(phaseShowing(kind));
        std::optional<QPoint> at;
        const bool rests = QTest::qWaitFor(
            [&] {
                QQuickWindow *window = panel.quickWindow();
                if (!window || !window->isExposed() || window->opacity() < 1)
                    return false;
                at = cardOnTheServer();
                return at.has_value();
            },
            10000);
        return rests ? at : std::nullopt;
    }

    // Waits until the drop has been handled: the drag over and the spot saved.
    bool dropHandled()
    {
        return QTest::qWaitFor(
            [&] { return !panel.ui().dragging() && !panel.dragOrigin() && Prefs::meetingSpot(); }, 10000);
    }

    MeetingPhase::Kind shownKind = MeetingPhase::Kind::idle;
};

class OfferCardFromThePress : public CardOnTheServer, public ::testing::WithParamInterface<CardDragCase> { };

// However the motions come, the point of the card that was pressed ends under the pointer,
// and the saved spot shows the next card there.
TEST_P(OfferCardFromThePress, ThePressedPointEndsUnderThePointer)
{
    const CardDragCase &c = GetParam();
    ASSERT_TRUE(wholeScreenFree());
    if (c.from)
        MeetingPanel::storeSpot({desktop::qtScreens().all.at(0).number, c.from->x(), c.from->y()});
    const std::optional<QPoint> start = shownCard(c.kind);
    ASSERT_TRUE(start);
    Prefs::d().remove(QStringLiteral("meetingSpot")); // saved again by the drop
    const QPoint press = *start + c.grab;
    const auto motion = [&](int n) { return press + (c.step * n).toPoint(); };
    const QPoint drop = motion(c.motions);
    const QPoint expected = drop - c.grab;
    ASSERT_TRUE(
        panel.quickWindow()->screen()->availableGeometry().contains(QRect(expected, card()->size().toSize())))
        << "the case drops the card inside the work area";

    // The server hands the motion and the press over in the order they were made.
    input.moveTo(press.x(), press.y());
    input.button(1, true);
    input.sync();
    for (int n = 1; n <= c.motions; ++n) {
        input.moveTo(motion(n).x(), motion(n).y());
        input.sync();
        QTest::qWait(c.pauseMs);
    }
    input.button(1, false);
    input.sync();
    ASSERT_TRUE(dropHandled()) << "no drop handled: the card did not take the drag";
    // The panel is placed again from the saved spot right after the drop.
    QCoreApplication::processEvents();
    std::optional<QPoint> dropped;
    EXPECT_TRUE(QTest::qWaitFor([&] { return (dropped = cardOnTheServer()).has_value(); }, 5000));
    ASSERT_TRUE(dropped);
    EXPECT_EQ(*dropped, expected) << "the card's top-left corner";
    EXPECT_TRUE(panel.quickWindow()->geometry().contains(drop)) << "the pointer rests on the panel";

    // Shown again, a card comes back where this one was left.
    controller.setPhase(MeetingPhase::idle());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel.quickWindow()->isVisible(); }, 5000));
    const std::optional<QPoint> again = shownCard(c.kind);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, expected) << "the card shown again";
}

// From the default spot the bottom-left corner; 0.05 × 1600 and 40 / 1200 hold the folded
// bar's point 80 pixels from the left and 40 from the bottom, so that ten steps of
// (48, -55.6) keep it in the lower half.
INSTANTIATE_TEST_SUITE_P(Motions, OfferCardFromThePress,
    ::testing::Values(CardDragCase{"the offer, one motion from the press to the drop",
                          MeetingPhase::Kind::prompt, std::nullopt, {120, 18}, {700, -400}, 1, 50},
        CardDragCase{"the offer, two quick motions", MeetingPhase::Kind::prompt, std::nullopt, {40, 12},
            {200, -200}, 2, 0},
        CardDragCase{"the offer, ten steps 40 ms apart", MeetingPhase::Kind::prompt,
            QPointF(0.05, 40.0 / 1200), {180, 24}, {48, -55.6}, 10, 40},
        CardDragCase{"the report being written, held by the upper right, one motion",
            MeetingPhase::Kind::processing, QPointF(0.9, 0.9), {60, 18}, {-300, 250}, 1, 50},
        CardDragCase{"the report ready, two quick motions", MeetingPhase::Kind::done, std::nullopt, {60, 18},
            {250, -200}, 2, 0},
        CardDragCase{"the failure, held by the upper left, ten steps 20 ms apart", MeetingPhase::Kind::failed,
            QPointF(0.1, 0.8), {100, 20}, {30, 25}, 10, 20}));

// A button of a card and what its click does, as the user sees it.
struct CardButton {
    const char *label;
    MeetingPhase::Kind kind;
    const char *item;
    enum class Effect { takeNotes, refuse, open, close } effect;
};

// A press on a card's button that moves `move` pixels before its release, in `motions`
// motions `pauseMs` apart (none: pressed and released where it was).
struct ButtonPress {
    CardButton button;
    QPoint move;
    int motions;
    int pauseMs;
};

void PrintTo(const ButtonPress &press, std::ostream *os)
{
    *os << press.button.label << ", (" << press.move.x() << ", " << press.move.y() << ") px";
    if (press.motions == 1)
        *os << " in one motion";
    else if (press.motions > 1)
        *os << " in " << press.motions << " motions " << press.pauseMs << " ms apart";
}

class ButtonPressDecidesOnce : public CardOnTheServer, public ::testing::WithParamInterface<ButtonPress> {
protected:
    ButtonPressDecidesOnce()
    {
        controller.setRequireAccount([this] { ++accountAsked; });
        controller.setOpenMeeting([this](const QUuid &id) { opened.append(id); });
    }

    int accountAsked = 0;
    QList<QUuid> opened;
};

// Under 3 points from the press (counted as a distance) a press on a button is its click and
// the card stays; from 3 points on the press drags the card (the point pressed ends under the
// pointer) and the button does nothing: « Oui » starts no notes, « × » refuses nothing,
// « Ouvrir » opens nothing. « Oui » shows only while the pointer is over the card: a first
// motion that leaves the bar hides it until the panel has caught up with the pointer, and the
// press stays the card's drag.
TEST_P(ButtonPressDecidesOnce, ClickedOrDraggedNeverBoth)
{
    const ButtonPress &press = GetParam();
    const CardButton &button = press.button;
    ASSERT_TRUE(wholeScreenFree());
    // In the lower left, with room all round for every move to keep the panel on those sides.
    MeetingPanel::storeSpot({desktop::qtScreens().all.at(0).number, 0.15, 0.3});
    const std::optional<QPoint> start = shownCard(button.kind);
    ASSERT_TRUE(start);
    Prefs::d().remove(QStringLiteral("meetingSpot")); // saved again by a drop
    const QRectF frame = panel.window().frame();
    QQuickItem *target = findNamed(panel.quickWindow()->contentItem(), QString::fromLatin1(button.item));
    ASSERT_TRUE(target);
    const QPoint on = centreOf(QString::fromLatin1(button.item));

    // The pointer rests on the button first: « Oui » shows only while the card is hovered.
    input.moveTo(on.x(), on.y());
    input.sync();
    ASSERT_TRUE(QTest::qWaitFor([&] { return target->isEnabled() && target->opacity() == 1; }, 2000));
    input.button(1, true);
    input.sync();
    QTest::qWait(50);
    for (int n = 1; n <= press.motions; ++n) {
        const QPoint at = on + press.move * n / press.motions;
        input.moveTo(at.x(), at.y());
        input.sync();
        QTest::qWait(press.pauseMs);
    }
    input.button(1, false);
    input.sync();

    const bool click = std::hypot(press.move.x(), press.move.y()) < 3;
    if (click) {
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return controller.currentPhase().kind == MeetingPhase::Kind::idle; }, 5000))
            << "the button was not clicked";
        EXPECT_EQ(panel.window().frame(), frame) << "the card moved";
        EXPECT_FALSE(Prefs::meetingSpot()) << "a spot was saved";
    } else {
        ASSERT_TRUE(dropHandled()) << "no drop handled: the card did not take the drag";
        QCoreApplication::processEvents();
        std::optional<QPoint> dropped;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (dropped = cardOnTheServer()).has_value(); }, 5000));
        EXPECT_EQ(dropped, std::optional(*start + press.move)) << "the card's top-left corner";
        QTest::qWait(200); // a click would have come with the release
        EXPECT_EQ(controller.currentPhase().kind, button.kind) << "the button was clicked too";
    }
    const auto clicked = [&] {
        switch (button.effect) {
        case CardButton::Effect::takeNotes:
            return accountAsked == 1; // without an account « Oui » asks for one
        case CardButton::Effect::open:
            return opened == QList{phaseShowing(MeetingPhase::Kind::done).meeting};
        default:
            return controller.currentPhase().kind == MeetingPhase::Kind::idle;
        }
    };
    EXPECT_EQ(clicked(), click);
    // No other button's action either.
    if (button.effect != CardButton::Effect::takeNotes) {
        EXPECT_EQ(accountAsked, 0);
    }
    if (button.effect != CardButton::Effect::open) {
        EXPECT_TRUE(opened.isEmpty());
    }
    if (click)
        return;
    // The next press is decided afresh: a click on the button where the drag left the card.
    clickAt(centreOf(QString::fromLatin1(button.item)));
    EXPECT_TRUE(QTest::qWaitFor(clicked, 5000)) << "the click after the drag";
}

const CardButton cardButtons[] = {
    {"« Oui » on the offer", MeetingPhase::Kind::prompt, "yesButton", CardButton::Effect::takeNotes},
    {"« × » on the offer", MeetingPhase::Kind::prompt, "closeButton", CardButton::Effect::refuse},
    {"« Ouvrir » on the report ready", MeetingPhase::Kind::done, "openButton", CardButton::Effect::open},
    {"« × » on the report ready", MeetingPhase::Kind::done, "doneClose", CardButton::Effect::close},
    {"« × » on the failure", MeetingPhase::Kind::failed, "failedClose", CardButton::Effect::close},
};

std::vector<ButtonPress> buttonPresses()
{
    std::vector<ButtonPress> presses;
    for (const CardButton &button : cardButtons) {
        // Small steps, one pixel at a time or all at once.
        for (int distance : {2, 4, 9, 12}) {
            presses.push_back({button, {distance, 0}, 1, 10});
            presses.push_back({button, {distance, 0}, distance, 10});
        }
        // Whatever the first motion does to the button under the pointer: 3 points away is
        // already a drag; down out of the bar, sideways past the card's end, aslant.
        presses.push_back({button, {0, 0}, 0, 0});
        for (QPoint move : {QPoint(0, 2), QPoint(2, 2), QPoint(3, 0), QPoint(0, 3), QPoint(0, 19),
                 QPoint(0, 25), QPoint(55, 0), QPoint(120, 0), QPoint(18, 18)})
            presses.push_back({button, move, 1, 10});
        // A quick flick, its motions straight after one another.
        presses.push_back({button, {90, -60}, 2, 0});
        presses.push_back({button, {60, 45}, 3, 0});
    }
    return presses;
}

INSTANTIATE_TEST_SUITE_P(CardButtons, ButtonPressDecidesOnce, ::testing::ValuesIn(buttonPresses()));

TEST_F(MeetingPanelX11Test, TheWorkAreaOfATopPanelIsReadWithoutAWindowManager)
{
    // Xvfb runs no window manager: Qt reads _NET_WORKAREA from the root window itself.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    server.topPanel(quint32(screen.width()), quint32(screen.height()));
    QTRY_COMPARE(QGuiApplication::primaryScreen()->availableGeometry(),
        QRect(0, 30, screen.width(), screen.height() - 30));
}

TEST_F(MeetingPanelX11Test, APhaseChangeDuringTheSlideInLeavesThePanelHidden)
{
    controller.setPhase(MeetingPhase::prompt(QStringLiteral("Discord"), QString()));
    QTest::qWait(60);
    ASSERT_TRUE(panel.quickWindow());
    controller.setPhase(MeetingPhase::idle());
    QTest::qWait(400);
    EXPECT_FALSE(panel.quickWindow()->isVisible());

    controller.setPhase(MeetingPhase::recording());
    QTest::qWait(300);
    EXPECT_TRUE(panel.quickWindow()->isVisible());
    EXPECT_DOUBLE_EQ(panel.quickWindow()->opacity(), 1.0);
}

TEST_F(MeetingPanelX11Test, WithoutACompositorTheWindowIsCutToTheViewOfEachPhase)
{
    ASSERT_FALSE(platform::FloatingPanels::shared().compositing()); // Xvfb runs none
    // The body each phase shows, in the window's scene.
    const auto body = [this](const char *name) {
        QQuickItem *item = findNamed(panel.quickWindow()->contentItem(), QString::fromLatin1(name));
        return item ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toAlignedRect()
                    : QRect();
    };
    controller.setPhase(MeetingPhase::prompt(QStringLiteral("Discord"), QString()));
    QTest::qWait(500);
    ASSERT_TRUE(panel.quickWindow());
    const QRect card = body("offerGlass");
    ASSERT_FALSE(card.isEmpty());
    EXPECT_TRUE(sameWithinAPixel(panel.quickWindow()->mask().boundingRect(), card));

    // The offer's view is replaced by the recording bar's: the cut follows the new view.
    controller.setPhase(MeetingPhase::recording());
    QTest::qWait(400);
    const QRect pill = body("compactPill");
    ASSERT_FALSE(pill.isEmpty());
    EXPECT_NE(pill, card);
    EXPECT_TRUE(sameWithinAPixel(panel.quickWindow()->mask().boundingRect(), pill));
}

TEST_F(MeetingPanelX11Test, TooltipsOfTheCardsBarAndHandleAreWindowsOfTheirOwnBesideThePanel)
{
    test_x11::TypingWindow typing;
    ASSERT_TRUE(typing.ok());
    typing.show();
    QTest::qWait(200);
    const xcb_window_t focused = server.focus();
    ASSERT_NE(focused, xcb_window_t(XCB_NONE));
    const QPoint away(1000, 500); // on no window

    // Rests the pointer on the item until its tooltip shows, then checks it against the panel.
    const auto tooltipOf = [&](const char *item, const char *expected) {
        SCOPED_TRACE(item);
        QQuickWindow *window = panel.quickWindow();
        const QPoint on = centreOf(QString::fromLatin1(item));
        ASSERT_FALSE(on.isNull());
        input.moveTo(on.x(), on.y());
        input.sync();
        QElapsedTimer rested;
        rested.start();
        QRect before = window->geometry();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const QList<QLabel *> shown = shownTooltipWindows();
                if (!shown.isEmpty() && shown.at(0)->text() == QString::fromUtf8(expected))
                    return true;
                before = window->geometry();
                return false;
            },
            5000));
        EXPECT_GE(rested.elapsed(), PanelTooltip::delayMs());
        QTest::qWait(150);
        const QList<QLabel *> shown = shownTooltipWindows();
        ASSERT_EQ(shown.size(), 1);
        const QLabel *tip = shown.at(0);
        EXPECT_EQ(tip->text(), QString::fromUtf8(expected));
        // A window of its own, outside the panel's, on the screen; the panel is as it was.
        EXPECT_NE(tip->windowHandle(), window);
        EXPECT_NE(tip->winId(), window->winId());
        EXPECT_FALSE(tip->geometry().intersects(window->geometry()))
            << tip->geometry().y() << " " << window->geometry().y();
        EXPECT_TRUE(window->screen()->geometry().contains(tip->geometry()));
        EXPECT_EQ(window->geometry(), before);
        EXPECT_TRUE(window->isVisible());
        // Nobody took the focus from the user's window.
        EXPECT_EQ(server.focus(), focused);
        EXPECT_NE(QGuiApplication::focusWindow(), window);
    };
    const auto pointerAway = [&] {
        input.moveTo(away.x(), away.y());
        input.sync();
        EXPECT_TRUE(QTest::qWaitFor([] { return shownTooltipWindows().isEmpty(); }, 1000));
    };

    controller.setPhase(MeetingPhase::prompt(QStringLiteral("Discord"), QString()));
    QTest::qWait(500);
    ASSERT_TRUE(panel.quickWindow() && panel.quickWindow()->isVisible());
    tooltipOf("closeButton", "Fermer : ne plus proposer pendant cet appel");
    pointerAway();

    controller.setPhase(MeetingPhase::done(QUuid::createUuid()));
    QTest::qWait(400);
    tooltipOf("doneClose", "Fermer");
    pointerAway();
    controller.setPhase(MeetingPhase::failed(QStringLiteral("Échec de la transcription")));
    QTest::qWait(400);
    tooltipOf("failedClose", "Fermer");
    pointerAway();

    // The folded bar: "Terminer" shows once the pointer rests on the pill.
    controller.setPhase(MeetingPhase::recording());
    QTest::qWait(400);
    tooltipOf("compactHandle", "Notes en cours · clic : texte en direct · glisse pour déplacer");
    ASSERT_TRUE(QTest::qWaitFor([this] { return !centreOf(QStringLiteral("compactStop")).isNull(); }, 2000));
    QTest::qWait(200);
    tooltipOf("compactStop", "Arrêter et rédiger le compte rendu");

    // A press on the handle takes its tooltip away; the click unfolds the bar.
    tooltipOf("compactHandle", "Notes en cours · clic : texte en direct · glisse pour déplacer");
    input.button(1, true);
    input.sync();
    // Gone, however slowly the X server answers: a press that left it would leave it for good.
    EXPECT_TRUE(QTest::qWaitFor([] { return shownTooltipWindows().isEmpty(); }, 5000));
    input.button(1, false);
    input.sync();
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return !centreOf(QStringLiteral("expandedHandle")).isNull(); }, 2000));
    QTest::qWait(2 * PanelTooltip::delayMs());
    EXPECT_TRUE(shownTooltipWindows().isEmpty());
    pointerAway();
    QTest::qWait(500);
    tooltipOf("expandedHandle", "Clic : replier · glisse pour déplacer");
    tooltipOf("expandedStop", "Arrêter et rédiger le compte rendu");
    pointerAway();
    EXPECT_EQ(server.focus(), focused);
}

TEST_F(MeetingPanelX11Test, ScreenshotOfTheOfferAtItsDefaultSpot)
{
    controller.setPhase(MeetingPhase::prompt(QStringLiteral("Discord"), QString()));
    QTest::qWait(800);
    ASSERT_TRUE(panel.quickWindow() && panel.quickWindow()->isVisible());
    const QRectF visible = desktop::qtScreens().all.at(0).visible;
    // Bottom-left, 16 points in.
    EXPECT_NEAR(panel.window().frame().x(), visible.x() + 16, 1);
    EXPECT_NEAR(panel.window().frame().y(), visible.y() + 16, 1);
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    ASSERT_FALSE(shot.isNull());
    // For a human look; the picture is not compared.
    const QString file = QStringLiteral(PARLIO_SHOT_DIR "/meeting-panel-offer.png");
    EXPECT_TRUE(shot.save(file)) << file.toStdString();
}

} // namespace
