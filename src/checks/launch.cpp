#include "checks/launch.h"

#include "account/account.h"
#include "account/views/account_pane.h"
#include "hub/chain_recovery_transcriber.h"
#include "hub/hub_window.h"
#include "hub/owned_window.h"
#include "hub/settings_dictation_inputs.h"
#include "hub/settings_general_links.h"
#include "hub/settings_page_sources.h"
#include "look/theme.h"
#include "onboarding/onboarding.h"
#include "pages/sidebar_tour.h"
#include "update/updater.h"

#include <QApplication>

#include <memory>

namespace checks {

int launchApplication(int &argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Parlio"));
    QApplication::setOrganizationDomain(QStringLiteral("fr.lunafab.parlio"));
    // Nothing but the main windows runs yet: closing the last one ends the application.
    QApplication::setQuitOnLastWindowClosed(true);
    look::Theme::applyAppearance();
    registerSettingsAudioInputs();

    // The tutorial's flag is settled before the tutorial is first asked whether it runs.
    Onboarding::settle(Onboarding::desktop());
    hub::HubWindow::shared().setOnboarding(&Onboarding::shared());
    // The tutorial and the sidebar tour live in modules that do not link each other.
    Onboarding::desktop().sidebarTour = [](double after) { tour::SidebarTour::shared().start(after); };
    tour::SidebarTour::setTutorialActiveQuery([] { return Onboarding::shared().active(); });
    Account::shared().start();
    // The history page recovers failed dictations through the transcription chain.
    RecoveryTranscriber::install(std::make_unique<hub::ChainRecoveryTranscriber>());
    AccountPane::setMainWindowOpener([] { hub::HubWindow::shared().show(); });
    hub::GeneralLinks settingsLinks = hub::GeneralLinks::forHubWindows();
    settingsLinks.startTour = [](double delay) { tour::SidebarTour::shared().start(delay); };
    settingsLinks.restartTutorial = [] { Onboarding::shared().restart(); };
    hub::GeneralLinks::install(settingsLinks);
    hub::DesktopSettingsSources::setUpdater(&Updater::shared());
    hub::HubWindow::shared().setUpdater(&Updater::shared());
    hub::HubWindow::shared().show();

    QApplication::exec();
    AccountPane::setMainWindowOpener({});
    hub::GeneralLinks::install({});
    RecoveryTranscriber::install(nullptr);
    hub::releaseWindows();
    return 0;
}

} // namespace checks
