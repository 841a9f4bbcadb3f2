// The meeting panel's real window on a private X server: showing the offer, clicking its
// "Oui" and dragging the recording bar leave the keyboard focus with the user's window; the
// work area a top panel leaves is read without a window manager; a phase change during the
// slide-in leaves the panel hidden; without a compositor the window is cut to the view each
// phase shows; the tooltips of the cards, the bar and its handle are windows of their own
// beside the panel; and a screenshot of the offer card at its default spot.
#include "support/views/shown_tooltips.h"

#include "look/desktop_space.h"
#include "look/panel_tooltip.h"
#include "meeting/meeting_controller.h"
#include "meeting/views/meeting_panel.h"
#include "platform/floating_panels.h"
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

#include <cstdlib>
#include <cstring>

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
    void topPanel(quint32 width, quint32 height)
    {
        const quint32 area[] = {0, 30, width, height - 30};
        xcb_change_property(
            c_, XCB_PROP_MODE_REPLACE, root_, atom("_NET_WORKAREA"), XCB_ATOM_CARDINAL, 32, 4, area);
        std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    }

private:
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
