/*
 * Builds the two window links from the hub's own windows and wraps a GeneralLinks in an object QML
 * can hold; its showHubWindow call skips an empty link.
 */
#include "settings/settings_general_links.h"

#include "hub/hub_window.h"
#include "settings/settings_window.h"

#include <QQuickWindow>

namespace hub {

GeneralLinks GeneralLinks::forHubWindows()
{
    GeneralLinks links;
    links.closeSettingsWindow = [] {
        // With no settings window there is nothing to close.
        if (QQuickWindow *window = SettingsWindow::shared().window())
            window->close();
    };
    links.showHubWindow = [] { HubWindow::shared().show(); };
    return links;
}

SettingsLinks::SettingsLinks(GeneralLinks links, QObject *parent)
    : QObject(parent)
    , links_(std::move(links))
{
}

void SettingsLinks::showHubWindow() const
{
    if (links_.showHubWindow)
        links_.showHubWindow();
}

} // namespace hub
