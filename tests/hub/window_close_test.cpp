// Closing the hub or the settings window: the application stays a regular one (taskbar
// entry, menu) only while another visible window with a title bar remains.
#include "hub/settings_page_window_close.h"

#include <QWindow>

#include <gtest/gtest.h>

namespace {

class WindowClose : public ::testing::Test {
protected:
    WindowClose()
    {
        hub.setFlags(Qt::Window);
        settings.setFlags(Qt::Window);
        hub.show();
        settings.show();
    }

    QList<QWindow *> all() { return {&hub, &settings, &other}; }

    QWindow hub;
    QWindow settings;
    QWindow other;
};

TEST_F(WindowClose, SettingsClosingWhileTheHubIsShownKeepsTheApplicationRegular)
{
    EXPECT_FALSE(hub::lastRegularWindowClosing(all(), &settings));
}

TEST_F(WindowClose, TheOtherWayRoundToo)
{
    EXPECT_FALSE(hub::lastRegularWindowClosing(all(), &hub));
}

TEST_F(WindowClose, TheLastOfTheTwoClosingEndsIt)
{
    settings.hide();
    EXPECT_TRUE(hub::lastRegularWindowClosing(all(), &hub));
}

TEST_F(WindowClose, TheClosingWindowIsSkippedThoughStillVisible)
{
    hub.hide();
    ASSERT_TRUE(settings.isVisible());
    EXPECT_TRUE(hub::lastRegularWindowClosing(all(), &settings));
}

TEST_F(WindowClose, AMinimisedWindowDoesNotCount)
{
    hub.showMinimized();
    EXPECT_TRUE(hub::lastRegularWindowClosing(all(), &settings));
}

struct OtherWindowCase {
    const char *name;
    Qt::WindowFlags flags;
    bool keepsRegular;
};

class OtherWindow : public WindowClose, public ::testing::WithParamInterface<OtherWindowCase> { };

TEST_P(OtherWindow, KeepsTheApplicationRegularOnlyWithATitleBar)
{
    hub.hide();
    other.setFlags(GetParam().flags);
    other.show();
    EXPECT_EQ(hub::lastRegularWindowClosing(all(), &settings), !GetParam().keepsRegular);
}

INSTANTIATE_TEST_SUITE_P(Kinds, OtherWindow,
    ::testing::Values(OtherWindowCase{"plainWindow", Qt::Window, true},
        OtherWindowCase{"dialog", Qt::Dialog, true}, OtherWindowCase{"titledTool", Qt::Tool, true},
        // The floating pill and the meeting panel: frameless tools.
        OtherWindowCase{
            "framelessPanel", Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint, false},
        OtherWindowCase{"framelessWindow", Qt::Window | Qt::FramelessWindowHint, false},
        OtherWindowCase{
            "titleRemoved", Qt::Window | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint, false},
        OtherWindowCase{"popup", Qt::Popup, false}, OtherWindowCase{"toolTip", Qt::ToolTip, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(WindowClose, WithNoClosingWindowNothingIsSkipped)
{
    EXPECT_FALSE(hub::lastRegularWindowClosing(all(), nullptr));
    hub.hide();
    settings.hide();
    EXPECT_TRUE(hub::lastRegularWindowClosing(all(), nullptr));
}

} // namespace
