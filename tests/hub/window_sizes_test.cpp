#include "hub/window_sizes.h"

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

} // namespace
