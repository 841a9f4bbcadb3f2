// The pill's panel on a fake window and desktop, with time moved by hand: the slow notice,
// the return to rest, the delayed shrink, the older spot's conversion and drags.
#include "app/overlay/overlay_panel.h"
#include "look/theme.h"
#include "store/defaults.h"
#include "store/prefs.h"

#include "fakes/manual_timeline.h"
#include "support/printers.h"

#include <QCoreApplication>

#include <ostream>

#include <gtest/gtest.h>

namespace {

struct FakeWindow final : PillWindow {
    bool visible = false;
    QRectF current;
    QList<QRectF> frames;
    // Reports each move only once the next one is asked for, as an X server's notices trail
    // the requests.
    bool trailing = false;
    bool isVisible() const override { return visible; }
    QRectF frame() const override
    {
        return trailing && frames.size() > 1 ? frames.at(frames.size() - 2) : current;
    }
    void setFrame(const QRectF &frame) override
    {
        current = frame;
        frames.append(frame);
    }
    void orderFront() override { visible = true; }
    void orderOut() override { visible = false; }
    // Rest 60 × 28; a notice as wide as its text; listening wider with a badge.
    QSizeF measure(const OverlayPhase &phase, const QString &badge, bool slow) override
    {
        switch (phase.kind()) {
        case OverlayPhase::Kind::info:
        case OverlayPhase::Kind::error:
            return {40.0 + 6 * phase.text().size(), 28};
        case OverlayPhase::Kind::listening:
            return {badge.isEmpty() ? 120.0 : 160.0, 28};
        case OverlayPhase::Kind::thinking:
            return {slow ? 150.0 : 50.0, 28};
        default:
            return {60, 28};
        }
    }
};

struct FakeDesktop final : PillDesktop {
    pill::Screens screens() override { return {{{7, QRectF(0, 0, 1000, 800), QRectF(0, 40, 1000, 760)}}, 0}; }
    QPointF pointer() override { return mouse; }
    bool primaryButtonDown() override { return down; }
    QPointF mouse;
    bool down = false;
};

class OverlayPanelTest : public ::testing::Test {
protected:
    OverlayPanelTest()
    {
        auto owned = std::make_unique<fakes::ManualTimeline>();
        time = owned.get();
        platform::Timeline::install(std::move(owned));
        auto ownedWindow = std::make_unique<FakeWindow>();
        window = ownedWindow.get();
        auto ownedDesktop = std::make_unique<FakeDesktop>();
        desktop = ownedDesktop.get();
        panel = std::make_unique<OverlayPanel>(std::move(ownedWindow), std::move(ownedDesktop));
    }
    void settle() { QCoreApplication::processEvents(); }

    fakes::ManualTimeline *time = nullptr;
    FakeWindow *window = nullptr;
    FakeDesktop *desktop = nullptr;
    std::unique_ptr<OverlayPanel> panel;
};

TEST_F(OverlayPanelTest, ThinkingTurnsSlowAfterEightSecondsAndShowingAgainRestarts)
{
    panel->show(OverlayPhase::thinking());
    time->advance(5000);
    panel->show(OverlayPhase::thinking());
    time->advance(5000);
    EXPECT_FALSE(panel->model().slow());
    time->advance(3000);
    EXPECT_TRUE(panel->model().slow());
    // The slow text is wider: the window grows at once.
    EXPECT_EQ(window->current.width(), 150);

    panel->show(OverlayPhase::thinking());
    EXPECT_FALSE(panel->model().slow());
    panel->show(OverlayPhase::done());
    time->advance(9000);
    EXPECT_FALSE(panel->model().slow());
}

TEST_F(OverlayPanelTest, ReturnToRestOnlyWhenThePhaseIsStillTheNotedOne)
{
    const OverlayPhase a = OverlayPhase::info(QStringLiteral("A"));
    panel->show(a);
    panel->hide(2.0);
    time->advance(500);
    panel->show(OverlayPhase::info(QStringLiteral("B")));
    time->advance(2000);
    EXPECT_EQ(panel->model().phase(), OverlayPhase::info(QStringLiteral("B")));

    // Shown again in between: the first return still fires on its own time.
    panel->show(a);
    panel->hide(2.0);
    time->advance(1000);
    panel->show(a);
    panel->hide(2.0);
    time->advance(1000);
    EXPECT_EQ(panel->model().phase(), OverlayPhase::idle());
    EXPECT_TRUE(window->visible);

    // With the pill setting off, rest is hidden and the window goes.
    Prefs::d().setValue(QStringLiteral("showPill"), false);
    panel->show(OverlayPhase::done());
    panel->hide(1.2);
    time->advance(1200);
    EXPECT_EQ(panel->model().phase(), OverlayPhase::hidden());
    EXPECT_FALSE(window->visible);
}

// A failure stays up long enough to be read, whatever delay its caller asks for: 4 s for a
// short text, 60 ms more per character past 40, never more than 10 s. A notice keeps the
// caller's delay.
TEST_F(OverlayPanelTest, AFailureStaysUpLongEnoughToReadItsText)
{
    const struct {
        qsizetype characters;
        double askedSeconds;
        int shownMs;
    } cases[] = {
        {12, 1.5, 4000}, // "Rien entendu sur …" asks 1.5 s
        {40, 2.5, 4000}, {90, 2.5, 7000}, // 4 s + 50 × 60 ms
        {200, 2.5, 10000}, // capped
        {12, 6.0, 6000}, // a longer delay asked is kept
    };
    for (const auto &c : cases) {
        const OverlayPhase failure = OverlayPhase::error(QString(c.characters, u'e'));
        panel->show(failure);
        panel->hide(c.askedSeconds);
        time->advance(c.shownMs - 1);
        EXPECT_EQ(panel->model().phase(), failure) << c.characters << " characters";
        time->advance(1);
        EXPECT_EQ(panel->model().phase(), OverlayPhase::idle()) << c.characters << " characters";
    }

    const OverlayPhase notice = OverlayPhase::info(QString(90, u'n'));
    panel->show(notice);
    panel->hide(2.5);
    time->advance(2500);
    EXPECT_EQ(panel->model().phase(), OverlayPhase::idle());
}

TEST_F(OverlayPanelTest, HiddenOrdersOutWithoutPlacing)
{
    panel->show(OverlayPhase::hidden());
    EXPECT_FALSE(window->visible);
    EXPECT_TRUE(window->frames.isEmpty());
}

TEST_F(OverlayPanelTest, GrowsAtOnceAndShrinksLater)
{
    panel->show(OverlayPhase::idle());
    EXPECT_EQ(window->current, QRectF(470, 50, 60, 28));
    panel->show(OverlayPhase::info(QStringLiteral("Noté dans le carnet")));
    EXPECT_EQ(window->current.width(), 40 + 6 * 19);
    panel->show(OverlayPhase::idle());
    EXPECT_EQ(window->current.width(), 40 + 6 * 19);
    EXPECT_EQ(panel->model().alignment(), Qt::AlignHCenter | Qt::AlignBottom);
    time->advance(OverlayPanel::shrinkAfterMs - 1);
    EXPECT_EQ(window->current.width(), 40 + 6 * 19);
    time->advance(1);
    EXPECT_EQ(window->current, QRectF(470, 50, 60, 28));

    // A new placement within the wait replaces the pending shrink.
    panel->show(OverlayPhase::listening());
    panel->show(OverlayPhase::thinking());
    time->advance(200);
    panel->show(OverlayPhase::idle());
    time->advance(200);
    EXPECT_EQ(window->current.width(), 120);
    time->advance(200);
    EXPECT_EQ(window->current.width(), 60);

    // Frozen (the screen generator): at once.
    look::Theme::setFrozen(true);
    panel->show(OverlayPhase::listening());
    panel->show(OverlayPhase::idle());
    EXPECT_EQ(window->current.width(), 60);
}

// A failure wider than the screen's visible frame (1000 points) gets its width, from its
// left edge, and the views are told that width to cut the text to; going back to a narrow
// pill shrinks it as any wide one.
TEST_F(OverlayPanelTest, APillWiderThanItsScreenGetsTheVisibleFramesWidth)
{
    panel->show(OverlayPhase::error(QString(200, u'e')));
    EXPECT_EQ(window->current, QRectF(0, 50, 1000, 28));
    EXPECT_DOUBLE_EQ(panel->model().maxWidth(), 1000);
    panel->show(OverlayPhase::idle());
    EXPECT_EQ(window->current.width(), 1000);
    time->advance(OverlayPanel::shrinkAfterMs);
    EXPECT_EQ(window->current, QRectF(470, 50, 60, 28));
}

TEST_F(OverlayPanelTest, ABadgeChangePlacesThePillAgain)
{
    panel->show(OverlayPhase::listening());
    EXPECT_EQ(window->current.width(), 120);
    panel->model().setBadge(QStringLiteral("→ EN"));
    settle();
    EXPECT_EQ(window->current.width(), 160);
}

TEST_F(OverlayPanelTest, TheOlderPositionBecomesASpotOnce)
{
    Prefs::d().setValue(QStringLiteral("pillPosition"), QVariantList{0.5, 40.0});
    panel->show(OverlayPhase::idle());
    EXPECT_FALSE(Prefs::pillPosition());
    const auto spot = Prefs::pillSpot();
    ASSERT_TRUE(spot);
    EXPECT_EQ(spot->screen, 7u);
    EXPECT_DOUBLE_EQ(spot->x, 0.5);
    EXPECT_DOUBLE_EQ(spot->y, 54.0 / 760);
}

TEST_F(OverlayPanelTest, ADragMovesTheWindowAndTheDropSavesTheSpot)
{
    panel->show(OverlayPhase::idle());
    ASSERT_EQ(window->current, QRectF(470, 50, 60, 28));
    // Pressed at (500, 60), 30 points from the left edge and 18 below the top.
    const QPointF grab(30, 18);
    desktop->down = true;
    desktop->mouse = {500, 60};
    panel->model().drag(false, grab);
    EXPECT_TRUE(panel->model().dragging());
    desktop->mouse = {100, 700};
    panel->model().drag(false, grab);
    EXPECT_EQ(window->current, QRectF(70, 690, 60, 28));
    // While the button is down, placement leaves the window alone.
    panel->place();
    EXPECT_EQ(window->current, QRectF(70, 690, 60, 28));

    desktop->down = false;
    panel->model().drag(true, grab);
    EXPECT_FALSE(panel->model().dragging());
    const auto spot = Prefs::pillSpot();
    ASSERT_TRUE(spot);
    EXPECT_DOUBLE_EQ(spot->x, 0.1);
    EXPECT_DOUBLE_EQ(spot->y, (704.0 - 40) / 760);
    settle();
    // Dropped in the upper half, left third: it grows to the right and downwards.
    panel->show(OverlayPhase::listening());
    EXPECT_EQ(window->current, QRectF(70, 690, 120, 28));
    EXPECT_EQ(panel->model().alignment(), Qt::AlignLeft | Qt::AlignTop);
}

// Coarse steps handled late: by the time the last move is handled the button is already up,
// and the release that follows starts and ends a drag of its own while the window still
// tells of an earlier step. The pill ends, and its spot is saved, where the pointer left it.
TEST_F(OverlayPanelTest, ACoarseDropLandsWhereThePointerLeftItWhateverTheWindowStillReports)
{
    panel->show(OverlayPhase::idle());
    window->trailing = true;
    desktop->down = true;
    const QPointF grab = window->current.center();
    const QPointF grabInWindow(30, 14); // the centre of the 60 × 28 pill
    const QPointF drop(130, 704);
    for (int step = 0; step < 4; ++step) {
        desktop->mouse = grab + (drop - grab) * step / 4;
        panel->model().drag(false, grabInWindow);
    }
    desktop->mouse = drop;
    desktop->down = false;
    panel->model().drag(false, grabInWindow); // the last move, the button already up
    panel->model().drag(true, grabInWindow); // the release
    EXPECT_EQ(window->current.center(), drop);
    const auto spot = Prefs::pillSpot();
    ASSERT_TRUE(spot);
    // Dropped in the left third, upper half: the anchor is the rest-size box at the left and
    // top edges, which is the whole 60 × 28 pill here.
    EXPECT_DOUBLE_EQ(spot->x, 130.0 / 1000);
    EXPECT_DOUBLE_EQ(spot->y, (704.0 - 40) / 760);
    settle();
    EXPECT_EQ(window->current.center(), drop) << "placed again on the saved spot";
}

// The view reports a drag only once the pointer has gone 3 points from the press, and a quick
// hand may already be at the drop by its first report. `reported` is the pointer at each
// report, the last one where the button is let go.
struct LateReportsCase {
    const char *label;
    QList<QPointF> reported;
};

void PrintTo(const LateReportsCase &c, std::ostream *os)
{
    *os << c.label;
}

class DragFromThePress : public OverlayPanelTest, public ::testing::WithParamInterface<LateReportsCase> { };

// Counted from the press, the point of the pill that was pressed ends under the pointer, and
// the saved spot gives that place back to the next start.
TEST_P(DragFromThePress, ThePressedPointEndsUnderThePointer)
{
    panel->show(OverlayPhase::idle());
    ASSERT_EQ(window->current, QRectF(470, 50, 60, 28));
    const QPointF grab(12, 8); // pressed at (482, 70)
    desktop->down = true;
    for (const QPointF &at : GetParam().reported) {
        desktop->mouse = at;
        panel->model().drag(false, grab);
    }
    desktop->down = false;
    panel->model().drag(true, grab);
    const QPointF drop = GetParam().reported.last();
    const QRectF expected(drop.x() - 12, drop.y() - (28 - 8), 60, 28);
    EXPECT_EQ(window->current, expected);
    EXPECT_FALSE(panel->model().dragging());
    settle();
    EXPECT_EQ(window->current, expected) << "placed again on the saved spot";

    auto nextWindow = std::make_unique<FakeWindow>();
    FakeWindow *next = nextWindow.get();
    OverlayPanel nextStart(std::move(nextWindow), std::make_unique<FakeDesktop>());
    nextStart.show(OverlayPhase::idle());
    EXPECT_EQ(next->current, expected);
}

INSTANTIATE_TEST_SUITE_P(Reports, DragFromThePress,
    ::testing::Values(LateReportsCase{"one motion from the press to the drop", {{300, 500}}},
        LateReportsCase{"first report just past 3 points", {{486, 70}, {420, 300}, {300, 500}}},
        LateReportsCase{"first report far on, then steps", {{700, 200}, {800, 160}, {850, 120}}}));

TEST_F(OverlayPanelTest, ALostReleaseIsFoundByTheNextPlacement)
{
    panel->show(OverlayPhase::idle());
    desktop->down = true;
    desktop->mouse = {500, 60};
    panel->model().drag(false, {30, 18});
    desktop->mouse = {900, 60};
    panel->model().drag(false, {30, 18});
    desktop->down = false; // released outside; no end reported
    panel->place();
    EXPECT_FALSE(panel->model().dragging());
    ASSERT_TRUE(Prefs::pillSpot());
    EXPECT_DOUBLE_EQ(Prefs::pillSpot()->x, 0.9);
}

} // namespace
