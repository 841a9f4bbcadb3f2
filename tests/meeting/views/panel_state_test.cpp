#include "meeting/views/live_heights.h"
#include "meeting/views/meeting_panel_text.h"
#include "meeting/views/meeting_panel_ui.h"

#include "fakes/manual_timeline.h"
#include "support/printers.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(MeetingClock, ReadsMinutesThenHours)
{
    const std::pair<double, const char *> cases[] = {
        {0, "00:00"},
        {59.9, "00:59"},
        {425, "07:05"},
        {3599, "59:59"},
        {3600, "1:00:00"},
        {3723, "1:02:03"},
        {36061, "10:01:01"},
        {-3, "00:00"},
    };
    for (const auto &[seconds, expected] : cases)
        EXPECT_EQ(MeetingPanelText::clock(seconds), QString::fromLatin1(expected)) << seconds;
}

TEST(MeetingClock, LineTimesKeepCountingMinutes)
{
    EXPECT_EQ(MeetingPanelText::lineTime(4503.7), u"75:03");
    EXPECT_EQ(MeetingPanelText::clock(4503.7), u"1:15:03");
    EXPECT_EQ(MeetingPanelText::lineTime(102), u"01:42");
}

TEST(LiveHeights, LaterReportWinsAndBothKeysCount)
{
    LiveHeights heights;
    EXPECT_FALSE(heights.overflowing()); // nothing reported
    heights.report(LiveHeights::content, 300);
    EXPECT_FALSE(heights.overflowing()); // no visible height yet: it shows everything
    LiveHeights fromScroller;
    fromScroller.report(LiveHeights::visible, 120);
    heights.merge(fromScroller);
    EXPECT_TRUE(heights.overflowing());
    heights.report(LiveHeights::content, 120.4); // within the half point of slack
    EXPECT_EQ(heights.heights.size(), 2);
    EXPECT_FALSE(heights.overflowing());
}

struct Recorded {
    int clicks = 0;
    int begins = 0;
    int ends = 0;
    std::vector<QSizeF> moves;
    std::vector<QPointF> cardGrabs;
    int cardMoves = 0;
};

struct PanelState {
    fakes::ManualTimeline timeline;
    MeetingPanelUI ui{&timeline};
    Recorded seen;

    PanelState()
    {
        ui.onClick = [this] { ++seen.clicks; };
        ui.onDragBegin = [this] { ++seen.begins; };
        ui.onDragMove = [this](QSizeF t) { seen.moves.push_back(t); };
        ui.onDragEnd = [this] { ++seen.ends; };
        ui.onCardDragBegin = [this](QPointF grab) { seen.cardGrabs.push_back(grab); };
        ui.onCardDragMove = [this] { ++seen.cardMoves; };
    }
};

TEST(MeetingPanelUI, HoverWaitsAndIgnoresShortVisits)
{
    PanelState s;
    s.ui.setHover(true);
    s.timeline.advance(150);
    s.ui.setHover(false);
    s.timeline.advance(1000);
    EXPECT_FALSE(s.ui.hover()); // in and out within 0.2 s

    s.ui.setHover(true);
    s.timeline.advance(199);
    EXPECT_FALSE(s.ui.hover());
    s.timeline.advance(1);
    EXPECT_TRUE(s.ui.hover());

    s.ui.setHover(false);
    s.timeline.advance(250);
    s.ui.setHover(true);
    s.timeline.advance(1000);
    EXPECT_TRUE(s.ui.hover()); // out and back within 0.3 s

    s.ui.setHover(false);
    s.timeline.advance(299);
    EXPECT_TRUE(s.ui.hover());
    s.timeline.advance(1);
    EXPECT_FALSE(s.ui.hover());
}

TEST(MeetingPanelUI, HoverChangeDuringADragWaitsForItsEnd)
{
    PanelState s;
    s.ui.handlePress({100, 100});
    s.ui.handleMove({110, 100});
    ASSERT_TRUE(s.ui.dragging());
    s.ui.setHover(true);
    s.timeline.advance(1000);
    EXPECT_FALSE(s.ui.hover()); // held back
    s.ui.handleRelease();
    EXPECT_FALSE(s.ui.dragging());
    EXPECT_FALSE(s.ui.hover()); // applied with its delay, not at once
    s.timeline.advance(200);
    EXPECT_TRUE(s.ui.hover());
}

TEST(MeetingPanelUI, HandleTellsClicksFromDrags)
{
    {
        PanelState s; // 2 points: a click that moves nothing
        s.ui.handlePress({100, 100});
        s.ui.handleMove({102, 100});
        s.ui.handleRelease();
        EXPECT_EQ(s.seen.clicks, 1);
        EXPECT_EQ(s.seen.begins, 0);
        EXPECT_TRUE(s.seen.moves.empty());
    }
    {
        PanelState s; // 4 points: a drag, with the whole translation, y upwards
        s.ui.handlePress({100, 100});
        s.ui.handleMove({100, 104});
        s.ui.handleMove({130, 80});
        s.ui.handleRelease();
        EXPECT_EQ(s.seen.clicks, 0);
        EXPECT_EQ(s.seen.begins, 1);
        EXPECT_EQ(s.seen.ends, 1);
        ASSERT_EQ(s.seen.moves.size(), 2u);
        EXPECT_EQ(s.seen.moves[0], QSizeF(0, -4));
        EXPECT_EQ(s.seen.moves[1], QSizeF(30, 20));
        EXPECT_FALSE(s.ui.dragging());
    }
    {
        PanelState s; // the handle leaves its window during a press: no click
        s.ui.handlePress({100, 100});
        s.ui.handleLost();
        s.ui.handleRelease();
        EXPECT_EQ(s.seen.clicks, 0);
        EXPECT_EQ(s.seen.ends, 0);
    }
    {
        PanelState s; // ... and a drag under way ends as a drag
        s.ui.handlePress({100, 100});
        s.ui.handleMove({110, 100});
        s.ui.handleLost();
        EXPECT_EQ(s.seen.ends, 1);
        EXPECT_FALSE(s.ui.dragging());
    }
}

// A press on a card is a click under 3 points from where it began and the card's drag from
// 3 points on, counted as a distance, whichever way the pointer went.
TEST(MeetingPanelUI, CardPressIsADragFromThreePoints)
{
    const struct {
        QPointF at;
        bool drag;
    } cases[] = {
        {{2, 0}, false},
        {{0, -2.9}, false},
        {{2, 2}, false}, // 2.83 points away
        {{3, 0}, true},
        {{0, -3}, true},
        {{-2.2, 2.2}, true}, // 3.11 points away
        {{0, 19}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x() << ", " << c.at.y());
        PanelState s;
        const QPointF press(30, 12);
        s.ui.cardPress();
        s.ui.cardMove(press, press);
        s.ui.cardMove(press, press + c.at);
        EXPECT_EQ(s.ui.cardPressDragged(), c.drag);
        EXPECT_EQ(s.ui.dragging(), c.drag);
        EXPECT_EQ(s.seen.cardGrabs, c.drag ? std::vector<QPointF>{press} : std::vector<QPointF>{});
        // The motion that made the press a drag moves the panel at once: it may be its only one.
        EXPECT_EQ(s.seen.cardMoves, c.drag ? 1 : 0);
        s.ui.cardRelease();
        EXPECT_EQ(s.seen.ends, c.drag ? 1 : 0);
        EXPECT_FALSE(s.ui.dragging());
        EXPECT_EQ(s.ui.cardPressDragged(), c.drag) << "told again after the release";
    }
}

// Once a drag, a press stays one, the pointer coming back to the press included, until the
// next press; motions without a press move nothing.
TEST(MeetingPanelUI, CardPressDecidesOnce)
{
    PanelState s;
    s.ui.cardMove({0, 0}, {50, 0}); // no press: nothing
    s.ui.cardRelease();
    EXPECT_TRUE(s.seen.cardGrabs.empty());
    EXPECT_EQ(s.seen.ends, 0);

    s.ui.cardPress();
    s.ui.cardMove({30, 12}, {30, 40});
    s.ui.cardMove({30, 12}, {30, 12}); // the panel followed the pointer
    s.ui.cardMove({30, 12}, {31, 12});
    EXPECT_EQ(s.seen.cardGrabs, std::vector<QPointF>{QPointF(30, 12)});
    EXPECT_EQ(s.seen.cardMoves, 3);
    EXPECT_TRUE(s.ui.cardPressDragged());
    s.ui.cardRelease();
    s.ui.cardRelease();
    s.ui.cardMove({30, 12}, {80, 12}); // released: nothing more
    EXPECT_EQ(s.seen.ends, 1);
    EXPECT_EQ(s.seen.cardMoves, 3);
    EXPECT_EQ(s.seen.begins, 0); // the handle's beginning is another
    EXPECT_TRUE(s.seen.moves.empty());

    s.ui.cardPress(); // a new press starts as a click
    EXPECT_FALSE(s.ui.cardPressDragged());
    s.ui.cardRelease();
    EXPECT_FALSE(s.ui.cardPressDragged());
    EXPECT_EQ(s.seen.ends, 1);

    // A drag dropped from outside tells of nothing more until the next press, and its
    // release is no click.
    s.ui.cardPress();
    s.ui.cardMove({5, 5}, {5, 40});
    s.ui.dropDrag();
    s.ui.cardMove({5, 5}, {5, 60});
    s.ui.cardRelease();
    EXPECT_EQ(s.seen.cardMoves, 4);
    EXPECT_EQ(s.seen.ends, 1);
    EXPECT_FALSE(s.ui.dragging());
    EXPECT_TRUE(s.ui.cardPressDragged());

    // A drag whose release never came ends when the next press begins.
    s.ui.cardPress();
    s.ui.cardMove({5, 5}, {5, 40});
    s.ui.cardPress();
    EXPECT_EQ(s.seen.ends, 2);
    EXPECT_FALSE(s.ui.dragging());
    EXPECT_FALSE(s.ui.cardPressDragged());
}

TEST(MeetingPanelUI, CopyKeepsTheSidesAndNothingElse)
{
    PanelState s;
    s.ui.setHoverNow(true);
    s.ui.setExpanded(true);
    s.ui.setH(1);
    s.ui.setV(1);
    s.ui.setHover(false); // pending
    const auto folded = s.ui.copy(false, false);
    EXPECT_FALSE(folded->hover());
    EXPECT_FALSE(folded->expanded());
    EXPECT_EQ(folded->h(), 1);
    EXPECT_EQ(folded->v(), 1);
    folded->handlePress({0, 0});
    folded->handleRelease();
    EXPECT_EQ(s.seen.clicks, 0); // the actions stay with the original
    const auto same = s.ui.copy();
    EXPECT_TRUE(same->hover());
    EXPECT_TRUE(same->expanded());
}

} // namespace
