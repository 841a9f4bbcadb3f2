// The pill's real window on a private X server: showing it leaves the focus where it was,
// a drag made of XTest pointer events takes the pill from the press to where the pointer lets
// go and saves that spot, the window shrinks 0.32 s after its content does, the cancel mark's
// tooltip is a window of its own, and every right-click opens the menu.
#include "app/overlay/overlay_panel.h"
#include "app/overlay/pill_placement.h"
#include "app/overlay/quick_pill_window.h"
#include "look/panel_tooltip.h"
#include "store/prefs.h"
#include "support/printers.h"
#include "support/views/shown_tooltips.h"
#include "support/x11/x11_input.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <gtest/gtest.h>

// After gtest, whose names the X headers' macros (None, Bool) would spoil.
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>
#include <X11/keysym.h>

#include <cstdlib>
#include <ostream>

namespace {

// A client of its own, as another application would be.
class OtherClient {
public:
    OtherClient()
    {
        c_ = xcb_connect(nullptr, nullptr);
        screen_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
    }
    ~OtherClient() { xcb_disconnect(c_); }

    // A mapped window of this client with the input focus.
    xcb_window_t focusedWindow()
    {
        const xcb_window_t window = xcb_generate_id(c_);
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, window, screen_->root, 100, 100, 300, 200, 0,
            XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual, 0, nullptr);
        xcb_map_window(c_, window);
        sync();
        xcb_set_input_focus(c_, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        sync();
        return window;
    }

    xcb_window_t focus()
    {
        xcb_get_input_focus_reply_t *reply = xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr);
        const xcb_window_t window = reply ? reply->focus : XCB_NONE;
        std::free(reply);
        return window;
    }

    void moveTo(QPoint point)
    {
        xcb_test_fake_input(c_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, screen_->root, qint16(point.x()),
            qint16(point.y()), 0);
        sync();
    }
    void button(bool press)
    {
        xcb_test_fake_input(
            c_, press ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        sync();
    }

private:
    void sync() { std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }

    xcb_connection_t *c_ = nullptr;
    xcb_screen_t *screen_ = nullptr;
};

class PillX11Test : public ::testing::Test {
protected:
    QQuickWindow *found()
    {
        for (QWindow *candidate : QGuiApplication::topLevelWindows()) {
            if (auto *quick = qobject_cast<QQuickWindow *>(candidate); quick && quick->isVisible())
                return quick;
        }
        return nullptr;
    }

    // The pill once the X server shows its window: a press there then lands on it. Null when
    // it never shows.
    QQuickWindow *shownPill()
    {
        QQuickWindow *pill = nullptr;
        const bool shown
            = QTest::qWaitFor([&] { return (pill = found()) != nullptr && pill->isExposed(); }, 10000);
        return shown ? pill : nullptr;
    }

    // Waits until the drop has been handled: the drag over and the spot saved.
    bool dropHandled()
    {
        return QTest::qWaitFor([&] { return !panel.model().dragging() && Prefs::pillSpot(); }, 10000);
    }

    OtherClient other;
    OverlayPanel panel;
};

TEST_F(PillX11Test, ShowingThePillLeavesTheFocusWhereItWas)
{
    const xcb_window_t typing = other.focusedWindow();
    ASSERT_EQ(other.focus(), typing);
    panel.show(OverlayPhase::idle());
    panel.show(OverlayPhase::listening());
    QTest::qWait(300);
    ASSERT_TRUE(found());
    EXPECT_TRUE(found()->isExposed() || found()->isVisible());
    EXPECT_EQ(other.focus(), typing);
    panel.show(OverlayPhase::info(QStringLiteral("Noté dans le carnet · copié")));
    QTest::qWait(200);
    EXPECT_EQ(other.focus(), typing);
}

TEST_F(PillX11Test, ADragThroughXTestSavesTheSpot)
{
    panel.show(OverlayPhase::idle());
    QQuickWindow *pill = shownPill();
    ASSERT_TRUE(pill);
    const QRect start = pill->geometry();
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect area = screen->availableGeometry();
    // The default spot: centred, 10 points above the bottom.
    EXPECT_EQ(start.center().x(), area.center().x());
    EXPECT_EQ(start.bottom() + 1, area.bottom() + 1 - 10);

    const QPoint grab(start.x() + start.width() / 2, start.y() + start.height() / 2);
    const QPoint drop(area.x() + area.width() / 8, area.y() + area.height() / 4);
    other.moveTo(grab);
    QTest::qWait(50);
    other.button(true);
    QTest::qWait(50);
    // A first motion just past the 3 points that tell a drag from a click, then the rest.
    other.moveTo(grab + QPoint(4, 0));
    QTest::qWait(50);
    for (int step = 1; step <= 10; ++step) {
        other.moveTo(grab + (drop - grab) * step / 10);
        QTest::qWait(20);
    }
    other.button(false);
    ASSERT_TRUE(dropHandled());
    // The panel places the pill again from the saved spot right after the drop.
    QCoreApplication::processEvents();

    const auto spot = Prefs::pillSpot();
    ASSERT_TRUE(spot);
    EXPECT_EQ(spot->screen, pill::screenNumber(screen->name()));
    // Grabbed at its centre and dropped in the left third, upper half: the anchor point is
    // where the pointer let go.
    EXPECT_NEAR(spot->x, double(drop.x() - area.x()) / area.width(), 1.0 / area.width());
    EXPECT_NEAR(spot->y, double(area.bottom() + 1 - drop.y()) / area.height(), 1.0 / area.height());
    EXPECT_FALSE(panel.model().dragging());
    EXPECT_EQ(panel.model().alignment(), Qt::AlignLeft | Qt::AlignTop);
    const QRect end = pill->geometry();
    EXPECT_EQ(QPoint(end.x() + end.width() / 2, end.y() + end.height() / 2), drop);
}

// A drag as a hand makes it: pressed on the pill at `grab` (from the pill's top-left corner),
// moved to the drop (fractions of the work area) in `motions` motions `pauseMs` apart, let go.
struct PressDragCase {
    const char *label;
    QPoint grab;
    QPointF drop;
    int motions;
    int pauseMs;
};

void PrintTo(const PressDragCase &c, std::ostream *os)
{
    *os << c.label;
}

class PillDragFromThePress : public PillX11Test, public ::testing::WithParamInterface<PressDragCase> { };

// However the motions come, the point of the pill that was pressed ends under the pointer,
// and the saved spot gives that same place back to the next start.
TEST_P(PillDragFromThePress, DragFromThePressEndsUnderThePointer)
{
    const PressDragCase &c = GetParam();
    panel.show(OverlayPhase::idle());
    QQuickWindow *pill = shownPill();
    ASSERT_TRUE(pill);
    const QRect start = pill->geometry();
    ASSERT_TRUE(QRect(QPoint(), start.size()).contains(c.grab));
    const QRect area = pill->screen()->availableGeometry();
    const QPoint press = start.topLeft() + c.grab;
    const QPoint drop(
        area.x() + qRound(area.width() * c.drop.x()), area.y() + qRound(area.height() * c.drop.y()));

    other.moveTo(press);
    QTest::qWait(50);
    other.button(true);
    for (int motion = 1; motion <= c.motions; ++motion) {
        other.moveTo(press + (drop - press) * motion / c.motions);
        QTest::qWait(c.pauseMs);
    }
    other.button(false);
    const QPoint expected = drop - c.grab;
    ASSERT_TRUE(dropHandled());
    EXPECT_EQ(pill->geometry().topLeft(), expected) << "the pill's top-left corner";
    // The panel places the pill again from the saved spot right after the drop.
    QCoreApplication::processEvents();
    EXPECT_FALSE(panel.model().dragging());
    EXPECT_EQ(pill->geometry().topLeft(), expected) << "placed again on the saved spot";
    ASSERT_TRUE(Prefs::pillSpot());

    // The next start puts the pill where it was dropped.
    panel.show(OverlayPhase::hidden());
    OverlayPanel next;
    next.show(OverlayPhase::idle());
    QQuickWindow *shown = shownPill();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->geometry().topLeft(), expected);
}

INSTANTIATE_TEST_SUITE_P(Motions, PillDragFromThePress,
    ::testing::Values(PressDragCase{"one motion from the press to the end", {22, 14}, {0.125, 0.25}, 1, 50},
        PressDragCase{"two quick motions", {10, 8}, {0.3, 0.6}, 2, 0},
        PressDragCase{"ten steps 40 ms apart", {34, 20}, {0.8, 0.3}, 10, 40}));

TEST_F(PillX11Test, TheWindowShrinksAFractionOfASecondAfterItsContent)
{
    panel.show(OverlayPhase::info(QStringLiteral("Nimbo est très demandé, texte brut collé")));
    QTest::qWait(300);
    QQuickWindow *pill = found();
    ASSERT_TRUE(pill);
    const int wide = pill->width();
    QElapsedTimer clock;
    clock.start();
    panel.show(OverlayPhase::idle());
    QTest::qWait(150);
    // Only meaningful when the wait was not stretched past the delay by a busy machine.
    if (clock.elapsed() < OverlayPanel::shrinkAfterMs - 50) {
        EXPECT_EQ(pill->width(), wide);
    }
    QTest::qWait(400);
    EXPECT_LT(pill->width(), wide);
    EXPECT_EQ(pill->width(), qRound(panel.restSize().width()));
}

// The window's bounding shape as the X server keeps it: whether it is cut, and the cut's
// width (the window's own width when it is not).
struct WindowShape {
    bool cut = false;
    unsigned width = 0;
};

WindowShape shapeOf(Display *display, unsigned long window)
{
    int bounding = 0;
    int clip = 0;
    int x = 0;
    int y = 0;
    unsigned width = 0;
    unsigned height = 0;
    int cx = 0;
    int cy = 0;
    unsigned cw = 0;
    unsigned ch = 0;
    XShapeQueryExtents(display, window, &bounding, &x, &y, &width, &height, &clip, &cx, &cy, &cw, &ch);
    return {bounding != 0, width};
}

// Xvfb runs no compositing manager: the transparent pixels around the capsule would show
// black, so the window is cut to the capsule. With a compositing manager (the selection
// "_NET_WM_CM_S0" owned) it is left whole.
TEST_F(PillX11Test, WithoutACompositingManagerTheWindowIsCutToThePill)
{
    Display *display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    panel.show(OverlayPhase::listening());
    ASSERT_TRUE(QTest::qWaitFor([&] { return found() != nullptr; }));
    QTest::qWait(300);
    const WindowShape bare = shapeOf(display, found()->winId());
    EXPECT_TRUE(bare.cut);
    EXPECT_GT(bare.width, 0u);
    panel.show(OverlayPhase::hidden());

    const Window manager = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display, XInternAtom(display, "_NET_WM_CM_S0", False), manager, CurrentTime);
    XSync(display, False);
    {
        OverlayPanel composited;
        composited.show(OverlayPhase::listening());
        ASSERT_TRUE(QTest::qWaitFor([&] { return found() != nullptr; }));
        QTest::qWait(300);
        EXPECT_FALSE(shapeOf(display, found()->winId()).cut);
    }
    XCloseDisplay(display);
}

// The listening pill's cancel mark, with a real pointer while another application holds
// the focus: its tooltip shows after the delay, whole, in a tooltip window of its own beside
// the pill; the pill and the focus stay as they were; leaving or pressing takes it away.
TEST_F(PillX11Test, PillTooltipOfTheCancelMarkReadsWholeBesideThePill)
{
    test_x11::XTestInput input;
    ASSERT_TRUE(input.ok());
    const xcb_window_t typing = other.focusedWindow();
    ASSERT_EQ(other.focus(), typing);
    panel.show(OverlayPhase::listening());
    QTest::qWait(400);
    QQuickWindow *pill = found();
    ASSERT_TRUE(pill);
    QQuickItem *cancel = pill->contentItem()->findChild<QQuickItem *>(QStringLiteral("pillCancel"));
    ASSERT_TRUE(cancel && cancel->isVisible());
    const QPoint on = cancel->mapToGlobal(QPointF(cancel->width() / 2, cancel->height() / 2)).toPoint();
    const QRect area = pill->screen()->availableGeometry();
    const QPoint away(area.x() + 20, area.y() + 20); // on no window of the pill's
    const QRect before = pill->geometry();
    const QString expected = QString::fromUtf8("Annuler la dictée");

    const auto restOnTheMark = [&] {
        input.moveTo(on.x(), on.y());
        input.sync();
        QElapsedTimer rested;
        rested.start();
        const bool shown = QTest::qWaitFor(
            [&] {
                const QList<QLabel *> tips = shownTooltipWindows();
                return !tips.isEmpty() && tips.at(0)->text() == expected;
            },
            5000);
        EXPECT_GE(rested.elapsed(), PanelTooltip::delayMs());
        return shown;
    };
    const auto pointerAway = [&] {
        input.moveTo(away.x(), away.y());
        input.sync();
        return QTest::qWaitFor([] { return shownTooltipWindows().isEmpty(); }, 1000);
    };

    ASSERT_TRUE(pointerAway());
    ASSERT_TRUE(restOnTheMark());
    QTest::qWait(150);
    const QList<QLabel *> shown = shownTooltipWindows();
    ASSERT_EQ(shown.size(), 1);
    const QLabel *tip = shown.at(0);
    // Whole: the window is as wide as the text it holds needs.
    EXPECT_GE(tip->contentsRect().width(), tip->fontMetrics().horizontalAdvance(expected));
    EXPECT_GE(tip->width(), tip->sizeHint().width());
    // A window of its own, beside the pill and on the screen; the pill is as it was.
    EXPECT_NE(tip->windowHandle(), pill);
    EXPECT_NE(tip->winId(), pill->winId());
    EXPECT_FALSE(tip->geometry().intersects(pill->geometry()));
    EXPECT_TRUE(pill->screen()->geometry().contains(tip->geometry()));
    EXPECT_EQ(pill->geometry(), before);
    // Nobody took the focus from the user's window.
    EXPECT_EQ(other.focus(), typing);
    EXPECT_NE(QGuiApplication::focusWindow(), pill);

    // Leaving takes it away at once.
    EXPECT_TRUE(pointerAway());

    // A press takes it away, and it stays away while the pointer stays.
    ASSERT_TRUE(restOnTheMark());
    input.button(1, true);
    input.sync();
    // Gone, however slowly the X server answers: a press that left it would leave it for good.
    EXPECT_TRUE(QTest::qWaitFor([] { return shownTooltipWindows().isEmpty(); }, 5000));
    input.button(1, false);
    input.sync();
    QTest::qWait(2 * PanelTooltip::delayMs());
    EXPECT_TRUE(shownTooltipWindows().isEmpty());
    EXPECT_EQ(pill->geometry(), before);
    EXPECT_EQ(other.focus(), typing);
}

// Right-clicks with a real pointer, the menu sent away with Escape between them: each one
// opens the menu. A left click afterwards is the pill's click.
TEST_F(PillX11Test, PillMenuOpensAtEveryRightClickAndALeftClickStillClicks)
{
    test_x11::XTestInput input;
    ASSERT_TRUE(input.ok());
    Display *display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const unsigned escape = XKeysymToKeycode(display, XK_Escape);
    XCloseDisplay(display);
    const xcb_window_t typing = other.focusedWindow();
    int opened = 0;
    int clicks = 0;
    panel.setOnContextMenu([&](QMenu &menu) {
        ++opened;
        menu.addAction(QStringLiteral("Ouvrir Parlio…"));
        menu.addAction(QStringLiteral("Quitter Parlio"));
    });
    panel.model().setOnClick([&] { ++clicks; });
    panel.show(OverlayPhase::idle());
    QTest::qWait(400);
    QQuickWindow *pill = found();
    ASSERT_TRUE(pill);
    const QPoint on = pill->geometry().center();

    // Input comes from timers, as a user's hand goes on whatever the program does: the button
    // is let go 80 ms after it went down (while the menu is open), the menu is sent away with
    // Escape once it has been seen open on two ticks in a row.
    const auto click = [&](unsigned button) {
        input.moveTo(on.x(), on.y());
        input.sync();
        QTest::qWait(50);
        input.button(button, true);
        input.sync();
        QTimer::singleShot(80, [&input, button] {
            input.button(button, false);
            input.sync();
        });
    };
    const auto menuOpen = [] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()) != nullptr; };
    int dismissed = 0;
    QPointer<QMenu> sighted;
    QTimer dismisser;
    dismisser.setInterval(150);
    QObject::connect(&dismisser, &QTimer::timeout, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu || menu != sighted) {
            sighted = menu;
            return;
        }
        sighted = nullptr;
        ++dismissed;
        input.tap(escape);
        input.sync();
    });
    dismisser.start();
    for (int round = 1; round <= 6; ++round) {
        SCOPED_TRACE(round);
        click(3);
        ASSERT_TRUE(QTest::qWaitFor([&] { return dismissed == round && !menuOpen(); }, 3000));
        EXPECT_EQ(opened, round);
        QTest::qWait(100);
    }
    EXPECT_EQ(clicks, 0);

    click(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return clicks == 1; }, 2000));
    QTest::qWait(300);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(opened, 6);
    EXPECT_FALSE(menuOpen());
    EXPECT_EQ(other.focus(), typing);
}

} // namespace
