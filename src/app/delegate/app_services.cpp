#include "app/delegate/app_services.h"

#include "account/account.h"
#include "audio/local_whisper.h"
#include "hub/hub_window.h"
#include "hub/owned_window.h"
#include "hub/types/quit_offer.h"
#include "hub/window_presence.h"
#include "look/sounds.h"
#include "look/theme.h"
#include "meeting/meeting_controller.h"
#include "onboarding/onboarding.h"
#include "onboarding/tutorial_system.h"
#include "pages/chain_recovery_transcriber.h"
#include "pages/sidebar_tour.h"
#include "platform/clock.h"
#include "settings/settings_dictation_inputs.h"
#include "settings/settings_general_links.h"
#include "settings/settings_meetings.h"
#include "settings/settings_page_sources.h"
#include "settings/settings_rows_pill_notice.h"
#include "settings/settings_window.h"
#include "store/save_trouble.h"
#include "store/store.h"
#include "update/updater.h"

#include <QCoreApplication>

// The settings' live-text switch, over the meeting controller.
class AppServices::LiveSwitch final : public MeetingLiveSwitch {
public:
    bool recording() const override { return MeetingController::shared().recording(); }
    void startLive() override { MeetingController::shared().startLive(); }
    void stopLive() override { MeetingController::shared().stopLive(); }
};

AppServices::AppServices()
    : AppServices(platform::Clock::system())
{
}

AppServices::AppServices(const platform::Clock &clock)
    : clock_(clock)
    , presence_(std::make_unique<hub::WindowPresence>())
    , quitOffer_(std::make_unique<hub::QuitOffer>())
{
    // Made now, so that the quit always takes its last chance: what a write or a folder taken
    // up a moment before it set off is finished before the end, even when nothing failed yet.
    store::SaveTrouble::shared();
    hub::DesktopSettingsSources::Links settingsLinks;
    linkSettingsAudioInputs(settingsLinks);
    settingsLinks.updater = &updater();
    hub::SettingsSources::install(std::make_unique<hub::DesktopSettingsSources>(std::move(settingsLinks)));
    // The history page recovers failed dictations through the transcription chain, with the
    // on-device model as the dictation uses it.
    RecoveryTranscriber::install(std::make_unique<hub::ChainRecoveryTranscriber>(&LocalWhisper::shared()));

    // The tutorial's flag is settled before the tutorial is first asked whether it runs.
    Onboarding::settle();
    onboarding::DesktopTutorialSystem &tutorialSystem = Onboarding::desktop();
    tutorialSystem.sidebarTour = [this](double after) { tour().start(after); };
    tutorialSystem.pillChanged = [] { hub::PillNotice::shared().post(); };
    tour().setTutorial(&onboarding());

    hub().setOnboarding(&onboarding());
    hub().setUpdater(&updater());
    hub().setPresence(presence_.get());
    settingsWindow().setPresence(presence_.get());
    hub().setQuitOffer(quitOffer_.get());
    settingsWindow().setQuitOffer(quitOffer_.get());
    QObject::connect(
        quitOffer_.get(), &hub::QuitOffer::quitRequested, quitOffer_.get(), &QCoreApplication::quit);

    // The settings page's tutorial and tour buttons, and its account pane's "Ouvrir Parlio".
    hub::GeneralLinks links = hub::GeneralLinks::forHubWindows();
    links.startTour = [this](double delay) { tour().start(delay); };
    links.restartTutorial = [this] { onboarding().restart(); };
    settingsWindow().setLinks(std::move(links));

    connectMeetings();
}

void AppServices::connectMeetings()
{
    // A test may have installed its own controller first.
    if (!MeetingController::installed())
        MeetingController::install(std::make_unique<MeetingController>(MeetingParts::desktop(clock_)));

    liveSwitch_ = std::make_unique<LiveSwitch>();
    MeetingLiveSwitch::install(liveSwitch_.get());
    // The other participants are recorded from what the computer plays, Parlio included: its
    // interface sounds stay silent while a meeting records.
    meetingLinks_ = std::make_unique<QObject>();
    MeetingController &controller = meetings();
    const auto holdSounds = [&controller] { look::Sounds::holdBack(controller.recording()); };
    QObject::connect(&controller, &MeetingController::changed, meetingLinks_.get(), holdSounds);
    holdSounds();
}

MeetingController &AppServices::meetings() const
{
    return MeetingController::shared();
}

void AppServices::setParticipantsAudio(MeetingParts::Participants participants)
{
    meetings().setParticipants(std::move(participants));
}

void AppServices::setLiveTranscript(LiveTranscript::Factory live)
{
    meetings().setLiveTranscript(std::move(live));
}

void AppServices::setMeetingProcessor(MeetingParts::Processor processor)
{
    meetings().setProcessor(std::move(processor));
}

AppServices::~AppServices()
{
    meetingLinks_.reset();
    if (MeetingLiveSwitch::shared() == liveSwitch_.get())
        MeetingLiveSwitch::install(nullptr);
    look::Sounds::holdBack(false);
    Onboarding::desktop().sidebarTour = {};
    Onboarding::desktop().pillChanged = {};
    hub::SettingsSources::install(nullptr);
    RecoveryTranscriber::install(nullptr);
    hub::releaseWindows();
    // The update manager owns the pop-up's window: it goes with the other windows, while the
    // application object that windows need is still there.
    Updater::install(nullptr);
}

hub::HubWindow &AppServices::hub() const
{
    return hub::HubWindow::shared();
}

hub::SettingsWindow &AppServices::settingsWindow() const
{
    return hub::SettingsWindow::shared();
}

Updater &AppServices::updater() const
{
    return Updater::shared();
}

Account &AppServices::account() const
{
    return Account::shared();
}

Store &AppServices::store() const
{
    return Store::shared();
}

Onboarding &AppServices::onboarding() const
{
    return Onboarding::shared();
}

tour::SidebarTour &AppServices::tour() const
{
    return tour::SidebarTour::shared();
}

hub::WindowPresence &AppServices::presence() const
{
    return *presence_;
}

hub::QuitOffer &AppServices::quitOffer() const
{
    return *quitOffer_;
}

platform::DesktopColorScheme &AppServices::colorScheme() const
{
    return look::Theme::desktop();
}
