// The meeting panel's placement arithmetic in the y-up desktop space: the default spot, the
// sides' bands, the frame kept inside the work area, the screen a frame belongs to, the drag
// and the spot a drop remembers.
#include "meeting/views/meeting_panel_placement.h"

#include "support/printers.h"

#include <gtest/gtest.h>

namespace {

using desktop::Screen;
using desktop::Screens;

// The main screen, 1600 × 1200 with a 30-point panel at the top, and a second screen at its
// right with no panel.
const Screen mainScreen{11, QRectF(0, 0, 1600, 1200), QRectF(0, 0, 1600, 1170)};
const Screen sideScreen{22, QRectF(1600, 0, 1000, 800), QRectF(1600, 0, 1000, 800)};
const Screens both{{mainScreen, sideScreen}, 0};
// The folded bar's height and sizes of the folded bar, the unfolded bar and a card.
constexpr double bar = 66;
const QSizeF folded(112, 66);
const QSizeF unfolded(400, 231);

struct SpotCase {
    const char *name;
    std::optional<ScreenSpot> saved;
    Screens screens;
    std::optional<meeting_panel::Spot> spot;
};

TEST(MeetingPanelPlacement, SpotsFromTheRememberedFractions)
{
    const Screens noMain{{mainScreen, sideScreen}, -1};
    const SpotCase cases[] = {
        {"no spot: 16 pt in from the bottom-left", std::nullopt, both,
            meeting_panel::Spot{0, {49, 49}, -1, -1}},
        {"left third, lower half", ScreenSpot{22, 0.1, 0.25}, both,
            meeting_panel::Spot{1, {1700, 200}, -1, -1}},
        {"0.33 is the middle third, 0.5 the lower half", ScreenSpot{22, 0.33, 0.5}, both,
            meeting_panel::Spot{1, {1930, 400}, 0, -1}},
        {"0.67 is still the middle, above 0.5 the upper half", ScreenSpot{22, 0.67, 0.75}, both,
            meeting_panel::Spot{1, {2270, 600}, 0, 1}},
        {"right third", ScreenSpot{22, 0.671, 0.501}, both, meeting_panel::Spot{1, {2271, 400.8}, 1, 1}},
        {"a screen that is gone: its fractions on the main screen", ScreenSpot{999, 0.5, 0.2}, both,
            meeting_panel::Spot{0, {800, 234}, 0, -1}},
        {"no main screen, no spot", std::nullopt, noMain, std::nullopt},
        {"no main screen, the spot's screen gone", ScreenSpot{999, 0.5, 0.2}, noMain, std::nullopt},
        {"no main screen, the spot's screen there", ScreenSpot{22, 0.1, 0.25}, noMain,
            meeting_panel::Spot{1, {1700, 200}, -1, -1}},
        {"no screen at all", std::nullopt, Screens{}, std::nullopt},
    };
    for (const SpotCase &c : cases) {
        const auto spot = meeting_panel::spot(c.saved, c.screens, bar);
        ASSERT_EQ(spot.has_value(), c.spot.has_value()) << c.name;
        if (!spot)
            continue;
        EXPECT_EQ(spot->screen, c.spot->screen) << c.name;
        EXPECT_NEAR(spot->centre.x(), c.spot->centre.x(), 1e-9) << c.name;
        EXPECT_NEAR(spot->centre.y(), c.spot->centre.y(), 1e-9) << c.name;
        EXPECT_EQ(spot->h, c.spot->h) << c.name;
        EXPECT_EQ(spot->v, c.spot->v) << c.name;
    }
}

struct FrameCase {
    const char *name;
    std::optional<ScreenSpot> saved;
    QSizeF content;
    QRectF frame;
};

TEST(MeetingPanelPlacement, FramesGrowAwayFromTheHeldCornerAndStayInside)
{
    const FrameCase cases[] = {
        {"default, folded", std::nullopt, folded, QRectF(16, 16, 112, 66)},
        {"default, unfolded: grows up and right", std::nullopt, unfolded, QRectF(16, 16, 400, 231)},
        // Centre (800, 234): the middle third is placed like the left.
        {"middle third", ScreenSpot{11, 0.5, 0.2}, folded, QRectF(767, 201, 112, 66)},
        {"middle third, unfolded", ScreenSpot{11, 0.5, 0.2}, unfolded, QRectF(767, 201, 400, 231)},
        // Centre (1440, 936): right and upper, grows left and down.
        {"upper right, folded", ScreenSpot{11, 0.9, 0.8}, folded, QRectF(1361, 903, 112, 66)},
        {"upper right, unfolded", ScreenSpot{11, 0.9, 0.8}, unfolded, QRectF(1073, 738, 400, 231)},
        {"a corner spot is kept inside", ScreenSpot{11, 1.0, 1.0}, unfolded, QRectF(1200, 939, 400, 231)},
        {"an impossible spot (999999, 1.4, -0.6)", ScreenSpot{999999, 1.4, -0.6}, folded,
            QRectF(1488, 0, 112, 66)},
        {"larger than the work area: flush right and top", std::nullopt, QSizeF(2000, 1300),
            QRectF(-400, -130, 2000, 1300)},
    };
    for (const FrameCase &c : cases) {
        const auto spot = meeting_panel::spot(c.saved, both, bar);
        ASSERT_TRUE(spot) << c.name;
        const QRectF frame = meeting_panel::frame(*spot, bar, c.content, both.all.at(spot->screen).visible);
        EXPECT_EQ(frame, c.frame) << c.name;
    }
}

TEST(MeetingPanelPlacement, AFrameBelongsToTheScreenUnderItsMiddle)
{
    EXPECT_EQ(meeting_panel::screenOf(QRectF(1700, 100, 112, 66), both), 1);
    // Its middle on no screen (below the second one): the screen it overlaps most.
    EXPECT_EQ(meeting_panel::screenOf(QRectF(1620, 780, 112, 66), both), 1);
    EXPECT_EQ(meeting_panel::screenOf(QRectF(1560, 1180, 112, 66), both), 0);
    // Nowhere near a screen: the main one; no screen: none.
    EXPECT_EQ(meeting_panel::screenOf(QRectF(20000, 20000, 112, 66), both), 0);
    EXPECT_EQ(meeting_panel::screenOf(QRectF(0, 0, 112, 66), Screens{}), -1);
}

TEST(MeetingPanelPlacement, ADragMovesByTheTranslationAndStaysOnItsScreen)
{
    EXPECT_EQ(meeting_panel::dragOrigin({16, 16}, {400, 300}, folded, both), QPointF(416, 316));
    // 20,000 points up and right: kept in the main screen's top-right corner.
    EXPECT_EQ(meeting_panel::dragOrigin({16, 16}, {20000, 20000}, folded, both), QPointF(1488, 1104));
    // Onto the second screen: kept inside its work area.
    EXPECT_EQ(meeting_panel::dragOrigin({1500, 700}, {300, 60}, folded, both), QPointF(1800, 734));
    EXPECT_EQ(meeting_panel::dragOrigin({16, 16}, {-20000, -20000}, folded, both), QPointF(0, 0));
}

struct DropCase {
    const char *name;
    QRectF frame;
    bool expanded;
    int h, v;
    ScreenSpot spot;
};

TEST(MeetingPanelPlacement, DropsRememberFractionsInsideTheirSidesBand)
{
    const DropCase cases[] = {
        // The centre 33 pt inside the left edge and 33 pt above the bottom: (449, 349).
        {"left third, lower half", QRectF(416, 316, 112, 66), false, -1, -1,
            {11, 449 / 1600.0, 349 / 1170.0}},
        // 528 / 1600 = 0.33: the middle third begins there.
        {"middle third", QRectF(495, 316, 112, 66), false, -1, -1, {11, 528 / 1600.0, 349 / 1170.0}},
        // Held by the right: the centre 33 pt inside the right edge, 1567 / 1600.
        {"right third, upper half", QRectF(1488, 1104, 112, 66), false, 1, 1,
            {11, 1567 / 1600.0, 1137 / 1170.0}},
        // Folded, held by the left, dropped right of 0.67: now held by the right.
        {"folded, crossing into the right third", QRectF(1200, 316, 112, 66), false, -1, -1,
            {11, 1233 / 1600.0, 349 / 1170.0}},
        // Unfolded: the sides stay, the fractions are held in their bands.
        {"unfolded, held left, centre far right", QRectF(1100, 316, 400, 231), true, -1, -1,
            {11, 0.329, 349 / 1170.0}},
        {"unfolded, held right, centre far left", QRectF(0, 316, 400, 231), true, 1, 1, {11, 0.671, 0.501}},
        {"unfolded, middle, centre far left", QRectF(0, 900, 400, 231), true, 0, -1, {11, 0.33, 0.5}},
        {"unfolded, middle, centre far right", QRectF(1200, 16, 400, 231), true, 0, -1,
            {11, 0.67, 49 / 1170.0}},
        // On the second screen; outside its work area the fractions are clamped to 0.
        {"second screen", QRectF(1700, 100, 112, 66), false, -1, -1, {22, 133 / 1000.0, 133 / 800.0}},
        {"far off to the left and below", QRectF(-20000, -20000, 112, 66), false, -1, -1, {11, 0, 0}},
    };
    for (const DropCase &c : cases) {
        const int screen = meeting_panel::screenOf(c.frame, both);
        ASSERT_GE(screen, 0) << c.name;
        const ScreenSpot spot = meeting_panel::drop(c.frame, both.all.at(screen), bar, c.expanded, c.h, c.v);
        EXPECT_EQ(spot.screen, c.spot.screen) << c.name;
        EXPECT_NEAR(spot.x, c.spot.x, 1e-9) << c.name;
        EXPECT_NEAR(spot.y, c.spot.y, 1e-9) << c.name;
    }
}

TEST(MeetingPanelPlacement, ADroppedFoldedBarIsPlacedAgainWhereItLay)
{
    // Wherever the folded bar is dropped on its held sides, the remembered spot brings it back
    // to the same frame: no jump after the release.
    int kept = 0;
    for (double x = 0; x <= 1488; x += 124) {
        for (double y = 0; y <= 1104; y += 92) {
            const QRectF dropped(x, y, 112, 66);
            for (const int h : {-1, 0, 1}) {
                for (const int v : {-1, 1}) {
                    const ScreenSpot saved = meeting_panel::drop(dropped, mainScreen, bar, false, h, v);
                    const auto spot = meeting_panel::spot(saved, both, bar);
                    ASSERT_TRUE(spot);
                    // Left and middle place alike; on a new side the bar settles on its new
                    // anchor instead.
                    const bool sameSides = (spot->h == h || (spot->h <= 0 && h <= 0)) && spot->v == v;
                    if (!sameSides)
                        continue;
                    EXPECT_EQ(meeting_panel::frame(*spot, bar, folded, mainScreen.visible), dropped)
                        << x << " " << y << " " << h << " " << v;
                    ++kept;
                }
            }
        }
    }
    // Most drops keep their sides (the grid is not all side changes).
    EXPECT_GT(kept, 200);
}

TEST(MeetingPanelPlacement, AnUnfoldedDropKeepsItsSides)
{
    for (const int h : {-1, 0, 1}) {
        for (const int v : {-1, 1}) {
            for (const QRectF &frame :
                {QRectF(0, 0, 400, 231), QRectF(1200, 939, 400, 231), QRectF(600, 400, 400, 231)}) {
                const auto spot
                    = meeting_panel::spot(meeting_panel::drop(frame, mainScreen, bar, true, h, v), both, bar);
                ASSERT_TRUE(spot);
                EXPECT_EQ(spot->h, h) << frame.x() << " " << h << " " << v;
                EXPECT_EQ(spot->v, v) << frame.x() << " " << h << " " << v;
            }
        }
    }
}

TEST(MeetingPanelPlacement, AWorkAreaOfNoSizeStillGivesAPlace)
{
    const Screen flat{11, QRectF(0, 0, 1600, 1200), QRectF(100, 100, 0, 0)};
    const Screens screens{{flat}, 0};
    const ScreenSpot saved = meeting_panel::drop(QRectF(100, 100, 112, 66), flat, bar, false, -1, -1);
    EXPECT_GE(saved.x, 0);
    EXPECT_LE(saved.x, 1);
    const auto spot = meeting_panel::spot(saved, screens, bar);
    ASSERT_TRUE(spot);
    // Flush with the work area's right and top edges, which are its left and bottom ones.
    EXPECT_EQ(meeting_panel::frame(*spot, bar, folded, flat.visible), QRectF(-12, 34, 112, 66));
}

} // namespace
