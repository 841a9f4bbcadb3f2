// The general section's window links on the hub's own windows: the settings window closes
// only when it exists, and the hub window comes forward.
#include "hub/hub_window.h"
#include "settings/settings_general_links.h"
#include "settings/settings_window.h"

#include <QQuickWindow>

#include <gtest/gtest.h>

namespace {

class HubWindowLinks : public ::testing::Test {
protected:
    hub::GeneralLinks links = hub::GeneralLinks::forHubWindows();
};

TEST_F(HubWindowLinks, ClosingASettingsWindowNeverShownMakesNone)
{
    links.closeSettingsWindow();
    EXPECT_EQ(hub::SettingsWindow::shared().window(), nullptr);
}

TEST_F(HubWindowLinks, ClosesTheSettingsWindowAndShowsTheHub)
{
    hub::SettingsWindow::shared().show();
    ASSERT_TRUE(hub::SettingsWindow::shared().window()->isVisible());

    links.closeSettingsWindow();
    links.showHubWindow();

    const QQuickWindow *settings = hub::SettingsWindow::shared().window();
    EXPECT_TRUE(settings == nullptr || !settings->isVisible()); // dropped once it has closed
    ASSERT_NE(hub::HubWindow::shared().window(), nullptr);
    EXPECT_TRUE(hub::HubWindow::shared().window()->isVisible());
}

} // namespace
