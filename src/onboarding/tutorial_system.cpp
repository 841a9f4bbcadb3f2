#include "onboarding/tutorial_system.h"

#include "app/hotkey/hotkey.h"
#include "hub/hub_window.h"
#include "platform/accessibility_bus.h"

#include <QGuiApplication>
#include <QWindow>

namespace onboarding {

MicStatus DesktopTutorialSystem::microphone() const
{
    // A Linux desktop records from any microphone without asking.
    return MicStatus::Authorised;
}

void DesktopTutorialSystem::askMicrophone(std::function<void()> answered)
{
    // Already decided: the answer is known at once.
    if (answered)
        answered();
}

bool DesktopTutorialSystem::trusted() const
{
    return platform::AccessibilityBus::shared().isEnabled();
}

void DesktopTutorialSystem::promptTrust()
{
    if (!platform::AccessibilityBus::shared().isEnabled())
        platform::AccessibilityBus::shared().enable();
}

void DesktopTutorialSystem::openPrivacy(const QString &)
{
    // No privacy page exists for these two accesses here (see the class comment).
}

bool DesktopTutorialSystem::applicationActive() const
{
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

void DesktopTutorialSystem::activateApplication()
{
    // The application comes forward through its main window, when there is one.
    if (QWindow *window = hub::HubWindow::shared().window(); window && window->isVisible())
        window->requestActivate();
}

bool DesktopTutorialSystem::hubWindowIsKey() const
{
    QWindow *window = hub::HubWindow::shared().window();
    return window && QGuiApplication::focusWindow() == window;
}

void DesktopTutorialSystem::showHubWindow()
{
    hub::HubWindow::shared().show();
}

void DesktopTutorialSystem::ensureHotkeyTap()
{
    if (hotkeyTap)
        hotkeyTap();
    else
        Hotkey::ensureRunning();
}

void DesktopTutorialSystem::startSidebarTour(double after)
{
    if (sidebarTour)
        sidebarTour(after);
}

void DesktopTutorialSystem::announcePillChanged()
{
    if (pillChanged)
        pillChanged();
}

} // namespace onboarding
