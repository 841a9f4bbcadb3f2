#include "settings/settings_general_links.h"

#include "hub/hub_window.h"
#include "platform/reset_registry.h"
#include "settings/settings_window.h"

#include <QQuickWindow>

namespace hub {

namespace {

GeneralLinks &links()
{
    static GeneralLinks installed;
    return installed;
}

} // namespace

GeneralLinks GeneralLinks::forHubWindows()
{
    GeneralLinks links;
    links.closeSettingsWindow = [] {
        if (QQuickWindow *window = SettingsWindow::shared().window())
            window->close();
    };
    links.showHubWindow = [] { HubWindow::shared().show(); };
    return links;
}

const GeneralLinks &GeneralLinks::current()
{
    return links();
}

void GeneralLinks::install(GeneralLinks installed)
{
    links() = std::move(installed);
    platform::resets::record(&links(), [] { links() = GeneralLinks{}; });
}

} // namespace hub
