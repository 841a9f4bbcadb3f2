// The pill's real window on a private X server: showing it leaves the focus where it was,
// a drag made of XTest pointer events saves the spot it was dropped on, and the window
// shrinks 0.32 s after its content does.
#include "app/overlay/overlay_panel.h"
#include "app/overlay/pill_placement.h"
#include "app/overlay/quick_pill_window.h"
#include "store/prefs.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>
#include <QTest>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <gtest/gtest.h>

// After gtest, whose names the X headers' macros (None, Bool) would spoil.
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

#include <cstdlib>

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
    QTest::qWait(300);
    QQuickWindow *pill = found();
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
    // The drag starts once the pointer has moved 3 points; it counts from where it started.
    const QPoint slack(4, 0);
    other.moveTo(grab + slack);
    QTest::qWait(50);
    for (int step = 1; step <= 10; ++step) {
        other.moveTo(grab + (drop - grab) * step / 10);
        QTest::qWait(20);
    }
    other.button(false);
    QTest::qWait(300);

    const auto spot = Prefs::pillSpot();
    ASSERT_TRUE(spot);
    EXPECT_EQ(spot->screen, pill::screenNumber(screen->name()));
    // Grabbed at its centre and dropped in the left third, upper half: the anchor point is
    // where the pointer let go.
    EXPECT_NEAR(spot->x, double(drop.x() - slack.x() - area.x()) / area.width(), 1.0 / area.width());
    EXPECT_NEAR(spot->y, double(area.bottom() + 1 - drop.y()) / area.height(), 1.0 / area.height());
    EXPECT_FALSE(panel.model().dragging());
    EXPECT_EQ(panel.model().alignment(), Qt::AlignLeft | Qt::AlignTop);
    const QRect end = pill->geometry();
    EXPECT_EQ(QPoint(end.x() + end.width() / 2, end.y() + end.height() / 2), drop - slack);
}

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

} // namespace
