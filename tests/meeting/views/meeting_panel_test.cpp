// The meeting panel's behaviour over a window and a desktop of the test's, on a timeline the
// test moves: which phases show it, the slide-in, the hide timers and what cancels them, the
// live text watched only while unfolded during a recording, placements, drags and screens.
#include "meeting/meeting_controller.h"
#include "meeting/views/meeting_panel.h"
#include "store/defaults.h"
#include "store/prefs.h"

#include "fakes/manual_timeline.h"

#include <QUuid>

#include <gtest/gtest.h>

namespace {

using Kind = MeetingPhase::Kind;

// Sizes as the views give them: the folded bar, wider while hovered, the unfolded bar.
class FakeWindow final : public MeetingPanelWindow {
public:
    // One slideIn request as the panel made it: the start and end frames and the duration in
    // milliseconds.
    struct Slide {
        QRectF from, to;
        int ms;
    };

    bool isVisible() const override { return visible; }
    QRectF frame() const override { return frame_; }
    void setFrame(const QRectF &frame) override { frame_ = frame; }
    void orderFront() override
    {
        visible = true;
        ++fronts;
    }
    void orderOut() override { visible = false; }
    // Jumps straight to the target frame and records the request, so tests read both ends of the
    // animation without running it.
    void slideIn(const QRectF &from, const QRectF &to, int ms) override
    {
        visible = true;
        frame_ = to;
        slides.push_back({from, to, ms});
    }
    // 66 is also the folded height that measure returns; half of it, 33, is the inset between the
    // held corner and the stored spot in the placement tests below.
    double barHeight(const MeetingPanelUI &) override { return 66; }
    // Each call is counted so tests can see when the panel measures. Expanded is checked before
    // hover, so an unfolded bar that is also hovered still measures 400 × 231.
    QSizeF measure(const MeetingPanelUI &ui) override
    {
        ++measures;
        if (ui.expanded())
            return {400, 231};
        return ui.hover() ? QSizeF(160, 66) : QSizeF(112, 66);
    }

    bool visible = false;
    int fronts = 0;
    int measures = 0;
    std::vector<Slide> slides;

private:
    QRectF frame_;
};

class FakeDesktop final : public MeetingPanelDesktop {
public:
    desktop::Screens screens() override { return current; }
    QPointF pointer() override { return pointerAt; }
    // Keeps only the latest callback; tests call tell themselves to stand for a change of screens.
    void watch(QObject *, std::function<void()> changed) override { tell = std::move(changed); }

    // Screen 11 sits at the origin and screen 22 to its right. Placements scale by the second
    // rectangle, so fractions on screen 11 use 1600 × 1170, not 1200.
    desktop::Screens current{{{11, QRectF(0, 0, 1600, 1200), QRectF(0, 0, 1600, 1170)},
                                 {22, QRectF(1600, 0, 1000, 800), QRectF(1600, 0, 1000, 800)}},
        0};
    QPointF pointerAt;
    std::function<void()> tell;
};

// Only the timeline is set, so the controller's timers run on the test's manual clock.
MeetingParts partsOn(platform::Timeline &timeline)
{
    MeetingParts parts;
    parts.timeline = &timeline;
    return parts;
}

class MeetingPanelTest : public ::testing::Test {
protected:
    // The raw pointers are taken before the fakes move into the panel, so tests can still reach
    // them. The lambda reads reduced on each call, so a test can switch reduced motion between
    // phases.
    MeetingPanelTest()
        : controller(partsOn(timeline))
    {
        auto ownWindow = std::make_unique<FakeWindow>();
        auto ownDesktop = std::make_unique<FakeDesktop>();
        window = ownWindow.get();
        screens = ownDesktop.get();
        panel = std::make_unique<MeetingPanel>(MeetingPanel::Parts{&controller, std::move(ownWindow),
            std::move(ownDesktop), &timeline, [this] { return reduced; }, {}});
        // Runs whatever construction scheduled for time zero before any test step.
        timeline.advance(0);
    }

    // advance(0) runs the work the phase change scheduled for now, such as placing and showing,
    // before the test looks.
    void phase(MeetingPhase next)
    {
        controller.setPhase(std::move(next));
        timeline.advance(0);
    }

    fakes::ManualTimeline timeline;
    MeetingController controller;
    bool reduced = false;
    FakeWindow *window = nullptr;
    FakeDesktop *screens = nullptr;
    std::unique_ptr<MeetingPanel> panel;
};

struct PhaseCase {
    const char *name;
    MeetingPhase phase;
    int hiddenAfterMs; // 0: stays
};

TEST_F(MeetingPanelTest, EachPhaseShowsThePanelAndTheCardsHideOnTime)
{
    EXPECT_FALSE(window->visible);
    EXPECT_EQ(window->measures, 0) << "nothing is made or measured while idle";
    const PhaseCase cases[] = {
        {"offer", MeetingPhase::prompt(QStringLiteral("Discord"), QString()), 45000},
        {"report ready", MeetingPhase::done(QUuid::createUuid()), 12000},
        {"failure", MeetingPhase::failed(QStringLiteral("Échec")), 8000},
        {"recording", MeetingPhase::recording(), 0},
        {"writing", MeetingPhase::processing(), 0},
    };
    for (const PhaseCase &c : cases) {
        phase(c.phase);
        EXPECT_TRUE(window->visible) << c.name;
        if (c.hiddenAfterMs > 0) {
            // One millisecond before the timer is due the card is still up. The next advance(1)
            // reaches the timer, and advance(0) runs what the hide scheduled for that moment.
            timeline.advance(c.hiddenAfterMs - 1);
            EXPECT_TRUE(window->visible) << c.name;
            timeline.advance(1);
            timeline.advance(0);
            EXPECT_EQ(controller.currentPhase().kind, Kind::idle) << c.name;
            EXPECT_FALSE(window->visible) << c.name;
        } else {
            // Two minutes pass and no timer hides recording or writing; only the idle phase does.
            timeline.advance(120000);
            EXPECT_TRUE(window->visible) << c.name;
            phase(MeetingPhase::idle());
            EXPECT_FALSE(window->visible) << c.name;
        }
    }
}

TEST_F(MeetingPanelTest, ANewPhaseCancelsTheHideTimer)
{
    phase(MeetingPhase::prompt(QStringLiteral("Discord"), QString()));
    timeline.advance(40000);
    const QUuid meeting = QUuid::createUuid();
    phase(MeetingPhase::done(meeting));
    // The offer's 45 s pass: the report stays until its own 12 s.
    timeline.advance(6000);
    EXPECT_EQ(controller.currentPhase(), MeetingPhase::done(meeting));
    // 40000 + 6000 + 6000 = 52000, the report's own 12 s; advance(0) then runs the hide.
    timeline.advance(6000);
    timeline.advance(0);
    EXPECT_FALSE(window->visible);

    // An offer shown again after idle is not hidden by the first offer's timer.
    phase(MeetingPhase::prompt(QStringLiteral("Zoom"), QString()));
    timeline.advance(10000);
    phase(MeetingPhase::idle());
    // The second offer comes at 10000. At 50000 the first offer's 45 s have passed and the panel
    // still shows; it hides at 55000, 45 s after the second offer.
    phase(MeetingPhase::prompt(QStringLiteral("Zoom"), QString()));
    timeline.advance(40000);
    EXPECT_TRUE(window->visible);
    EXPECT_EQ(controller.currentPhase().kind, Kind::prompt);
    timeline.advance(5000);
    timeline.advance(0);
    EXPECT_FALSE(window->visible);
}

TEST_F(MeetingPanelTest, OnlyAnOfferOnAHiddenPanelSlidesIn)
{
    phase(MeetingPhase::prompt(QStringLiteral("Discord"), QString()));
    ASSERT_EQ(window->slides.size(), 1u);
    const FakeWindow::Slide slide = window->slides.front();
    // The folded 112 × 66 bar sits 16 points in from the lower-left corner, with frames counting y
    // upwards.
    EXPECT_EQ(slide.to, QRectF(16, 16, 112, 66));
    // Held by the lower half: it comes from 8 points lower, in 0.2 s.
    EXPECT_EQ(slide.from, QRectF(16, 8, 112, 66));
    EXPECT_EQ(slide.ms, 200);

    // Shown already: an offer of another application does not slide.
    phase(MeetingPhase::prompt(QStringLiteral("Zoom"), QString()));
    // A Zoom offer on a panel already shown, then recording, then a report after idle: none is an
    // offer on a hidden panel, so the count stays at one slide.
    phase(MeetingPhase::recording());
    phase(MeetingPhase::idle());
    phase(MeetingPhase::done(QUuid::createUuid()));
    EXPECT_EQ(window->slides.size(), 1u);

    // Under reduced motion the offer just shows.
    phase(MeetingPhase::idle());
    // The lambda given at construction reads this flag, so the change applies at the next offer
    // without rebuilding the panel.
    reduced = true;
    // Without a slide the offer shows through orderFront, so the front count grows by one.
    const int fronts = window->fronts;
    phase(MeetingPhase::prompt(QStringLiteral("Discord"), QString()));
    EXPECT_EQ(window->slides.size(), 1u);
    EXPECT_EQ(window->fronts, fronts + 1);
    EXPECT_TRUE(window->visible);
}

TEST_F(MeetingPanelTest, TheLiveTextIsWatchedOnlyWhileUnfoldedDuringARecording)
{
    phase(MeetingPhase::prompt(QStringLiteral("Discord"), QString()));
    panel->ui().onClick();
    EXPECT_FALSE(panel->ui().expanded()) << "a click unfolds only the recording bar";

    phase(MeetingPhase::recording());
    // Unfolding the recording bar turns live watching on at the controller; the next click folds
    // it and turns watching off.
    panel->ui().onClick();
    EXPECT_TRUE(panel->ui().expanded());
    EXPECT_TRUE(controller.liveWatching());
    panel->ui().onClick();
    EXPECT_FALSE(controller.liveWatching());

    // Unfolded and hovered; the writing phase then folds the bar, drops the hover and stops
    // watching in the same step.
    panel->ui().onClick();
    panel->ui().setHoverNow(true);
    ASSERT_TRUE(controller.liveWatching());
    phase(MeetingPhase::processing());
    EXPECT_FALSE(panel->ui().expanded());
    EXPECT_FALSE(panel->ui().hover());
    EXPECT_FALSE(controller.liveWatching());
}

TEST_F(MeetingPanelTest, PlacedAgainOnceWhenTheRecordingReachesAnHour)
{
    phase(MeetingPhase::recording());
    const int measures = window->measures;
    // Times under an hour keep the MM:SS clock, so the bar's width holds and no new measure is
    // taken.
    for (const double seconds : {60.0, 3599.0}) {
        controller.previewElapsed(seconds);
        timeline.advance(0);
    }
    EXPECT_EQ(window->measures, measures);
    // 3600 switches the clock to H:MM:SS and causes one measure; 3601 and 5000 keep that format
    // and do not measure again.
    for (const double seconds : {3600.0, 3601.0, 5000.0}) {
        controller.previewElapsed(seconds);
        timeline.advance(0);
    }
    EXPECT_EQ(window->measures, measures + 1);
}

TEST_F(MeetingPanelTest, UnfoldingAndHoverPlaceThePanelFromItsHeldCorner)
{
    // The spot is 0.9 × 1600 = 1440 and 0.8 × 1170 = 936 on screen 11. It is past half on both
    // axes, so the panel holds its right and upper sides, with h and v at 1.
    MeetingPanel::storeSpot(ScreenSpot{11, 0.9, 0.8});
    phase(MeetingPhase::recording());
    // The right edge 1473 and top 969 are the spot plus 33; 1473 − 112 = 1361 and 969 − 66 = 903.
    EXPECT_EQ(window->frame(), QRectF(1361, 903, 112, 66));
    EXPECT_EQ(panel->ui().h(), 1);
    EXPECT_EQ(panel->ui().v(), 1);
    panel->ui().setExpanded(true);
    timeline.advance(0);
    // Same right edge and top: 1473 − 400 = 1073 and 969 − 231 = 738, so the unfolded bar grows
    // left and down.
    EXPECT_EQ(window->frame(), QRectF(1073, 738, 400, 231));
    panel->ui().setExpanded(false);
    panel->ui().setHoverNow(true);
    timeline.advance(0);
    // Hover widens the bar to 160 from the same right edge: 1473 − 160 = 1313.
    EXPECT_EQ(window->frame(), QRectF(1313, 903, 160, 66));
}

TEST_F(MeetingPanelTest, ARemovedScreenMovesThePanelToTheMainScreen)
{
    // On screen 22 the spot is 1600 + 100 = 1700 and 0.25 × 800 = 200, in the left and lower half.
    // The lower-left corner therefore sits 33 below and left of it, at 1667, 167.
    MeetingPanel::storeSpot(ScreenSpot{22, 0.1, 0.25});
    phase(MeetingPhase::recording());
    EXPECT_EQ(window->frame(), QRectF(1667, 167, 112, 66));
    // Screen 22 is dropped, tell stands for the desktop's notice of the change, and advance(0)
    // runs the new placement.
    screens->current.all.removeLast();
    ASSERT_TRUE(screens->tell);
    screens->tell();
    // Back on screen 11: 0.1 × 1600 − 33 = 127 and 0.25 × 1170 − 33 = 259.5.
    timeline.advance(0);
    // The same fractions on the main screen.
    EXPECT_EQ(window->frame(), QRectF(127, 259.5, 112, 66));
}

TEST_F(MeetingPanelTest, ADragMovesThePanelAndItsDropIsRemembered)
{
    phase(MeetingPhase::recording());
    MeetingPanelUI &ui = panel->ui();
    // Qt's screen points, y downwards: 400 right and 300 up.
    ui.handlePress(QPointF(50, 1150));
    // Ten steps of 40 right and 30 up, in y-down points, add up to 400 and 300. They move the
    // frame from (16, 16) to (416, 316).
    for (int i = 1; i <= 10; ++i)
        ui.handleMove(QPointF(50 + 40 * i, 1150 - 30 * i));
    EXPECT_TRUE(panel->dragOrigin());
    EXPECT_EQ(window->frame(), QRectF(416, 316, 112, 66));
    // No placement while dragging.
    MeetingPanel::storeSpot(ScreenSpot{11, 0.9, 0.9});
    panel->place();
    EXPECT_EQ(window->frame(), QRectF(416, 316, 112, 66));
    // The release ends the drag; advance(0) lets the drop be stored and the panel placed from it.
    ui.handleRelease();
    timeline.advance(0);
    EXPECT_FALSE(panel->dragOrigin());
    const auto stored = Prefs::meetingSpot();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->screen, 11u);
    // The stored point is the lower-left corner inset by 33: 416 + 33 = 449 and 316 + 33 = 349,
    // divided by screen 11's 1600 × 1170. Placing from that point gives back the same frame.
    EXPECT_NEAR(stored->x, 449 / 1600.0, 1e-9);
    EXPECT_NEAR(stored->y, 349 / 1170.0, 1e-9);
    EXPECT_EQ(window->frame(), QRectF(416, 316, 112, 66));
}

// A card's drag counts from its press, whatever the pointer did before the card told of it,
// and follows the pointer as the desktop has it.
TEST_F(MeetingPanelTest, ACardFollowsThePointerFromItsPress)
{
    phase(MeetingPhase::processing());
    ASSERT_EQ(window->frame(), QRectF(16, 16, 112, 66));
    MeetingPanelUI &ui = panel->ui();
    // Pressed 30 points in from the left edge and 20 down from the top: (46, 62) on the
    // desktop; the pointer is already 400 points right and 300 up when the drag begins.
    screens->pointerAt = QPointF(446, 362);
    ui.cardPress();
    // The frame follows the desktop pointer, with the grab point 30 from the left and 66 − 20 = 46
    // above the bottom: 446 − 30 = 416 and 362 − 46 = 316.
    ui.cardMove(QPointF(30, 20), QPointF(430, -280));
    EXPECT_EQ(window->frame(), QRectF(416, 316, 112, 66));
    screens->pointerAt = QPointF(500, 400);
    ui.cardMove(QPointF(30, 20), QPointF(30, 20)); // the window's positions lag behind it
    // Only the desktop pointer counts: 500 − 30 = 470 and 400 − 46 = 354, although the window
    // reports no motion.
    EXPECT_EQ(window->frame(), QRectF(470, 354, 112, 66));
    ui.cardRelease();
    timeline.advance(0);
    const auto stored = Prefs::meetingSpot();
    ASSERT_TRUE(stored);
    // Inset by 33 again: 470 + 33 = 503 and 354 + 33 = 387.
    EXPECT_NEAR(stored->x, 503 / 1600.0, 1e-9);
    EXPECT_NEAR(stored->y, 387 / 1170.0, 1e-9);
    EXPECT_EQ(window->frame(), QRectF(470, 354, 112, 66));

    // A new phase ends the next drag: the card's later moves and its release do nothing.
    Prefs::d().remove(QStringLiteral("meetingSpot"));
    ui.cardPress();
    // A move of 20 points down passes the 3-point threshold, so this press is already a drag when
    // the new phase comes.
    ui.cardMove(QPointF(30, 20), QPointF(30, 40));
    phase(MeetingPhase::done(QUuid::createUuid()));
    const QRectF placed = window->frame();
    // Moving the desktop pointer far away shows whether the ended drag would still follow it.
    screens->pointerAt = QPointF(900, 900);
    ui.cardMove(QPointF(30, 20), QPointF(30, 60));
    ui.cardRelease();
    timeline.advance(0);
    EXPECT_EQ(window->frame(), placed);
    EXPECT_FALSE(Prefs::meetingSpot());
}

TEST_F(MeetingPanelTest, APhaseChangeEndsADragAndItsReleaseStoresNothing)
{
    phase(MeetingPhase::recording());
    MeetingPanelUI &ui = panel->ui();
    ui.handlePress(QPointF(50, 1150));
    // A move of 30 right and 20 up, well past 3 points, makes the press a drag.
    ui.handleMove(QPointF(80, 1130));
    ASSERT_TRUE(panel->dragOrigin());
    ASSERT_TRUE(ui.dragging());
    phase(MeetingPhase::processing());
    EXPECT_FALSE(panel->dragOrigin());
    EXPECT_FALSE(ui.dragging());
    const QRectF placed = window->frame();
    ui.handleMove(QPointF(400, 900));
    ui.handleRelease();
    timeline.advance(0);
    EXPECT_EQ(window->frame(), placed);
    EXPECT_FALSE(Prefs::meetingSpot());
}

TEST_F(MeetingPanelTest, WithoutAScreenNothingIsPlacedOrStored)
{
    // With an empty screen list the frame keeps its default empty rectangle, and the drag's
    // release stores no spot.
    screens->current = {};
    phase(MeetingPhase::recording());
    EXPECT_TRUE(window->frame().isEmpty());
    panel->ui().handlePress(QPointF(50, 50));
    panel->ui().handleMove(QPointF(90, 50));
    panel->ui().handleRelease();
    timeline.advance(0);
    EXPECT_FALSE(Prefs::meetingSpot());
}

} // namespace
