#include "hub/window_sizes.h"

#include "support/printers.h"

#include <gtest/gtest.h>

namespace {

struct SizeCase {
    const char *label;
    std::optional<QSizeF> available;
    QSizeF hub;
    double settingsHeight;
};

class WindowSizes : public ::testing::TestWithParam<SizeCase> { };

TEST_P(WindowSizes, HubShapeAndSettingsHeightFollowTheScreen)
{
    const SizeCase &c = GetParam();
    const QSizeF hub = hub::hubWindowSize(c.available);
    EXPECT_NEAR(hub.width(), c.hub.width(), 0.05);
    EXPECT_NEAR(hub.height(), c.hub.height(), 0.05);
    const QSizeF settings = hub::settingsWindowSize(c.available);
    EXPECT_DOUBLE_EQ(settings.width(), 860);
    EXPECT_DOUBLE_EQ(settings.height(), c.settingsHeight);
}

INSTANTIATE_TEST_SUITE_P(Screens, WindowSizes,
    ::testing::Values(
        // Wide and tall: capped at 1440 x 810; settings capped at 820.
        SizeCase{"Large", QSizeF(2560, 1400), {1440, 810}, 820},
        // The width bound by the screen's width, then by its height.
        SizeCase{"Laptop", QSizeF(1280, 760), {1240, 697.5}, 720},
        SizeCase{"Small", QSizeF(1024, 700), {984, 680}, 660},
        // Both lower bounds of the hub, and the settings' lower bound after its upper one.
        SizeCase{"Tiny", QSizeF(1000, 500), {960, 680}, 620},
        SizeCase{"TallSettings", QSizeF(1920, 1000), {1440, 810}, 820},
        SizeCase{"NoScreen", std::nullopt, {1368.9, 770}, 760}),
    [](const auto &info) { return std::string(info.param.label); });

struct AreaCase {
    const char *label;
    QRect client;
    QMargins margins;
    QRect area;
    QRect expected;
};

class HubFitsSmallScreenClient : public ::testing::TestWithParam<AreaCase> { };

// The whole frame, decorations included, ends on the area: no larger than it, moved by the
// least; a window already on it stays as it is.
TEST_P(HubFitsSmallScreenClient, TheWholeFrameLiesOnTheArea)
{
    const AreaCase &c = GetParam();
    const QRect client = hub::clientOnArea(c.client, c.margins, c.area);
    EXPECT_EQ(QRectF(client), QRectF(c.expected));
    EXPECT_TRUE(c.area.contains(client.marginsAdded(c.margins)));
}

INSTANTIATE_TEST_SUITE_P(Areas, HubFitsSmallScreenClient,
    ::testing::Values(
        // The hub's first size centred on an 800 x 600 screen, before and after the title bar
        // is known.
        AreaCase{"Screen800x600", {-80, -40, 960, 680}, {}, {0, 0, 800, 600}, {0, 0, 800, 600}},
        AreaCase{"Screen800x600WithTitleBar", {-80, -40, 960, 680}, {1, 24, 1, 1}, {0, 0, 800, 600},
            {1, 24, 798, 575}},
        // 1024 x 600 under a 30-pixel top panel: as wide as asked, as high as the area.
        AreaCase{
            "Screen1024x600UnderAPanel", {20, -10, 984, 680}, {}, {0, 30, 1024, 570}, {20, 30, 984, 570}},
        // Half off the right edge of a second screen: moved back by the least.
        AreaCase{"OffTheRightEdge", {2400, 100, 960, 680}, {2, 30, 2, 2}, {1600, 0, 1280, 1024},
            {1918, 100, 960, 680}},
        AreaCase{
            "AlreadyOnTheArea", {100, 80, 960, 680}, {1, 24, 1, 1}, {0, 0, 1600, 1200}, {100, 80, 960, 680}}),
    [](const auto &info) { return std::string(info.param.label); });

} // namespace
