#include "app/delegate/app_delegate.h"

#include "account/account.h"
#include "account/stats_sync.h"
#include "app/access/trust_repair_at_launch.h"
#include "app/commands/selection_command.h"
#include "app/commands/transform_panel.h"
#include "app/delegate/app_services.h"
#include "app/delegate/dictation_rules.h"
#include "app/delegate/menu_settings.h"
#include "app/delegate/status_area.h"
#include "app/delegate/tray_icon.h"
#include "app/delegate/trayless_quit.h"
#include "app/delegate/vocabulary_dialog.h"
#include "app/hotkey/hotkey.h"
#include "app/overlay/overlay_panel.h"
#include "app/paste/clipboard_watch.h"
#include "audio/local_whisper.h"
#include "audio/system_audio.h"
#include "hub/hub_nav.h"
#include "hub/hub_window.h"
#include "hub/owned_window.h"
#include "hub/types/quit_offer.h"
#include "look/screen_watch.h"
#include "look/theme.h"
#include "look/voice_pulse.h"
#include "meeting/launch_tidy.h"
#include "meeting/meeting_controller.h"
#include "meeting/meeting_store.h"
#include "meeting/views/meeting_panel.h"
#include "onboarding/onboarding.h"
#include "onboarding/tutorial_system.h"
#include "platform/timeline.h"
#include "platform/trust_repair.h"
#include "settings/settings_rows_pill_notice.h"
#include "settings/settings_window.h"
#include "store/defaults.h"
#include "store/launch_at_login.h"
#include "store/prefs.h"
#include "store/store.h"
#include "update/updater.h"

#include <QCoreApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QShortcut>
#include <QSystemTrayIcon>

namespace {

constexpr std::chrono::milliseconds tapRetryEvery{3000};
// Long enough to read the notice that Parlio still runs without a window.
constexpr double stillRunningNoticeSeconds = 8.0;

bool atRest(const OverlayPhase &phase)
{
    return phase.kind() == OverlayPhase::Kind::idle || phase.kind() == OverlayPhase::Kind::hidden;
}

// Whether meeting notes record now; false before the run's controller exists.
bool meetingRecording()
{
    return MeetingController::installed() && MeetingController::shared().recording();
}

} // namespace

AppDelegate::AppDelegate(AppServices &services, std::unique_ptr<OverlayPanel> pill, QObject *parent)
    : QObject(parent)
    , services_(services)
    // The pill loads its views with the windows' engine: one engine (and one loader thread and
    // compiled copy of the shared views) for the whole program.
    , overlay_(pill ? std::move(pill)
                    : std::make_unique<OverlayPanel>([]() -> QQmlEngine & { return hub::windowEngine(); }))
    , recorder_(services.clock())
    , transformPanel_(std::make_unique<TransformPanel>())
{
    tapRetry_.setInterval(tapRetryEvery);

    QPointer<AppDelegate> self(this);
    SelectionCommandContext commands;
    commands.overlay = overlay_.get();
    commands.results = transformPanel_.get();
    commands.setBusy = [self](bool busy) {
        if (self)
            self->busy_ = busy;
    };
    commands.recording = [self] { return self ? self->recorder_.url() : QString(); };
    commands.targetApp = [self] { return self ? self->targetApp_ : std::nullopt; };
    commands.local = &LocalWhisper::shared();
    commands.clock = &services.clock();
    selectionCommand_ = std::make_unique<SelectionCommand>(std::move(commands));

    // A meeting accepted while a dictation holds the output muted records what the computer
    // plays: the output is heard again at once, not when the dictation ends.
    connect(&services.meetings(), &MeetingController::soundNeeded, this, [] { SystemAudio::restore(); });
}

OverlayModel &AppDelegate::overlayModel()
{
    return overlay_->model();
}

AppDelegate::~AppDelegate()
{
    // The update manager outlives the delegate in tests; without the delegate only the
    // meeting test remains.
    services_.updater().isBusy = [] { return meetingRecording(); };
    services_.updater().onPending = {};
    if (MeetingController::installed()) {
        services_.meetings().setOpenMeeting({});
        services_.meetings().setRequireAccount({});
    }
}

void AppDelegate::launch()
{
    look::Theme::applyAppearance();
    // The meeting card's preview (PARLIO_ESSAI_CARTE) runs instead of everything else. The
    // offer to move into an Applications folder has no meaning here: the program runs from
    // wherever it was installed.
    if (MeetingController::cardTrial()) {
        launchCardTrial();
        return;
    }

    tray_ = std::make_unique<TrayIcon>(
        services_.colorScheme(), [] { return StatusMenuState::current(); },
        [self = QPointer<AppDelegate>(this)](MenuAction action, const QString &code) {
            if (self)
                self->perform(action, code);
        });
    connect(tray_.get(), &TrayIcon::clicked, this, &AppDelegate::reopen);
    followMenuState();
    tray_->show();
    offerQuitWithoutTray();
    // The rest of the launch runs on the next turn of the event loop, so the tray icon is
    // registered with the panel before the main window's views are loaded.
    QTimer::singleShot(0, this, &AppDelegate::launchServices);
}

// Where the desktop shows no tray icon, its menu's way out and way back: the hub's "Quitter
// Parlio", and a word on the pill the first time the last window closes.
void AppDelegate::offerQuitWithoutTray()
{
    QPointer<AppDelegate> self(this);
    trayless_ = std::make_unique<TraylessQuit>(
        StatusArea::shared(), services_.quitOffer(), services_.presence(), [self](const QString &notice) {
            if (!self || !atRest(self->overlayModel().phase()))
                return false;
            self->overlay_->show(OverlayPhase::info(notice));
            self->overlay_->hide(stillRunningNoticeSeconds);
            return true;
        });
}

void AppDelegate::launchServices()
{
    installHotkeys();
    SystemAudio::restoreAfterCrash();
    Hotkey::shared().start();
    // A key listener that could not start (no X server yet, say) is tried again, and one
    // that stopped is restarted; the X11 listener needs nothing of the accessibility bus.
    connect(&tapRetry_, &QTimer::timeout, this, [this] {
        Hotkey::ensureRunning();
        // The accessibility bus tells no one when it is turned on or off.
        tray_->refreshSoon();
    });
    tapRetry_.start();

    look::VoicePulse::shared().follow(overlayModel());
    QPointer<AppDelegate> self(this);
    overlayModel().setOnClick([self] {
        if (self)
            self->toggleHandsFree();
    });
    overlayModel().setOnCancel([self] {
        if (self)
            self->cancelByUser();
    });
    overlay_->setOnContextMenu([self](QMenu &menu) {
        if (self)
            self->fillMenu(menu);
    });
    connectObservers();
    showRest();

    services_.account().start();
    services_.updater().isBusy = [self] { return self && self->isBusy(); };
    services_.updater().onPending = [self](const std::optional<QString> &version) {
        if (self)
            self->pendingUpdate(version);
    };
    LaunchAtLogin::shared().applyDefaultIfNeeded(false);
    if (Prefs::d().boolean(QStringLiteral("localTranscription")).value_or(false))
        LocalWhisper::shared().start();
    launch_tidy::run();
    services_.store().startCleanup();
    StatsSync::shared().start();
    ClipboardWatch::shared().start();
    connectMeetings();

    services_.hub().show();
    if (Prefs::standard().boolean(QStringLiteral("onboardingDone")).value_or(false))
        firstRunRequests();
}

void AppDelegate::installHotkeys()
{
    Hotkey &hotkey = Hotkey::shared();
    QPointer<AppDelegate> self(this);
    hotkey.onPress = [self](bool translate, const HotkeyDef &key) {
        if (self)
            self->keyDown(translate, dictation::heldKeyOf(key));
    };
    hotkey.onRelease = [self] {
        if (self)
            self->keyUp();
    };
    hotkey.onInterrupt = [self] {
        if (self)
            self->interrupted();
    };
    hotkey.onHandsFree = [self] {
        if (self)
            self->toggleHandsFree();
    };
}

void AppDelegate::connectObservers()
{
    connect(&hub::PillNotice::shared(), &hub::PillNotice::pillChanged, this, [this] {
        if (atRest(overlayModel().phase()))
            showRest();
    });
    connect(new ScreenWatch(this), &ScreenWatch::changed, this, [this] {
        if (overlayModel().phase().kind() == OverlayPhase::Kind::idle)
            showRest();
    });
    auto *gui = qGuiApp;
    connect(gui, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            becameActive();
    });
}

// The requests a finished tutorial leaves to every launch: the microphone (always granted
// on this desktop), the repair of a lost accessibility access, and the accessibility
// request, made once ever.
void AppDelegate::firstRunRequests()
{
    onboarding::TutorialSystem &system = Onboarding::desktop();
    if (system.microphone() == onboarding::MicStatus::NotDetermined)
        system.askMicrophone({});
    app::repairTrustAtLaunch();
    store::Defaults &standard = Prefs::standard();
    const QString asked = QStringLiteral("askedTrust");
    if (!system.trusted() && !standard.boolean(asked).value_or(false)) {
        standard.setValue(asked, true);
        system.promptTrust();
    }
}

void AppDelegate::becameActive()
{
    services_.updater().appBecameActive();
}

void AppDelegate::reopen()
{
    services_.hub().show();
}

bool AppDelegate::isBusy() const
{
    return !atRest(overlay_->model().phase()) || meetingRecording();
}

QString AppDelegate::updateNotice(const QString &version, bool pillShown)
{
    return QStringLiteral("Nouvelle version ") + version
        + (pillShown ? QStringLiteral(" · clic droit sur Nimbo pour l'installer")
                     : QStringLiteral(" · ouvre Parlio pour l'installer"));
}

void AppDelegate::pendingUpdate(const std::optional<QString> &version)
{
    if (tray_)
        tray_->refreshSoon();
    if (!version || !atRest(overlayModel().phase()))
        return;
    overlay_->show(OverlayPhase::info(updateNotice(*version, Prefs::showPill())));
    overlay_->hide(5.0);
}

OverlayPhase AppDelegate::restPhase()
{
    return Prefs::showPill() ? OverlayPhase::idle() : OverlayPhase::hidden();
}

void AppDelegate::showRest()
{
    overlay_->show(restPhase());
}

// Every change the status menu shows reaches the tray's menu at once.
void AppDelegate::followMenuState()
{
    TrayIcon *tray = tray_.get();
    const auto refresh = [tray] { tray->refreshSoon(); };
    connect(&services_.account(), &Account::stateChanged, tray, refresh);
    connect(&services_.store(), &Store::statsChanged, tray, refresh);
    connect(&services_.store(), &Store::othersChanged, tray, refresh);
    connect(&Prefs::d(), &store::Defaults::changed, tray, refresh);
    connect(&services_.meetings(), &MeetingController::changed, tray, refresh);
    if (&Prefs::standard() != &Prefs::d())
        connect(&Prefs::standard(), &store::Defaults::changed, tray, refresh);
}

void AppDelegate::fillMenu(QMenu &menu)
{
    buildStatusMenu(menu, StatusMenuState::current(),
        [self = QPointer<AppDelegate>(this)](MenuAction action, const QString &code) {
            if (self)
                self->perform(action, code);
        });
}

void AppDelegate::perform(MenuAction action, const QString &code)
{
    switch (action) {
    case MenuAction::openHub:
        services_.hub().show();
        break;
    case MenuAction::openSettings:
        services_.settingsWindow().show();
        break;
    case MenuAction::installUpdate:
        services_.updater().showPendingUpdate();
        break;
    case MenuAction::toggleMeeting:
        if (services_.meetings().recording())
            services_.meetings().stop();
        else
            services_.meetings().start(QString(), QString());
        break;
    case MenuAction::openAccessibility:
        // Asking is the whole request here: the desktop turns the access on, and it has no
        // privacy page to open.
        platform::TrustRepair::ask();
        break;
    case MenuAction::setLanguage:
        menu_settings::setLanguage(code);
        break;
    case MenuAction::setTranslation:
        menu_settings::setTranslation(code);
        break;
    case MenuAction::toggleWhisper:
        menu_settings::toggleWhisper();
        break;
    case MenuAction::toggleCleanup:
        menu_settings::toggleCleanup();
        break;
    case MenuAction::editVocabulary:
        editVocabulary();
        break;
    case MenuAction::togglePill:
        overlay_->show(menu_settings::togglePill() ? OverlayPhase::idle() : OverlayPhase::hidden());
        break;
    case MenuAction::quit:
        QCoreApplication::quit();
        break;
    }
}

void AppDelegate::editVocabulary()
{
    if (vocabularyDialog_) {
        showVocabularyDialog(*vocabularyDialog_);
        return;
    }
    QDialog *dialog = openVocabularyDialog(
        Prefs::vocabulary(), [](const QString &text) { menu_settings::setVocabulary(text); });
    // Ctrl+Q quits from this window too, as from the main and settings windows.
    auto *quitKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), dialog);
    connect(quitKey, &QShortcut::activated, &services_.quitOffer(), &hub::QuitOffer::quit);
    vocabularyDialog_ = dialog;
}

void AppDelegate::toggleHandsFree()
{
    // A modifier press still waiting for its hold decides the take itself.
    if (stage_ == TakeStage::waiting)
        return;
    if (listening()) {
        finish();
        return;
    }
    copyWaitsForRelease_ = false;
    begin(true, false);
}

void AppDelegate::connectMeetings()
{
    MeetingController &meetings = services_.meetings();
    AppServices &services = services_;
    meetings.setOpenMeeting([&services](const QUuid &meeting) {
        services.hub().show();
        // The user asked for this meeting: like a tab chosen, it puts the accessibility page
        // off, which would otherwise cover it.
        hub::HubNav &nav = hub::HubNav::shared();
        nav.putTrustOff();
        nav.open(meeting);
    });
    meetings.setRequireAccount([&services] { services.hub().show(); });
    // The meeting panel (its floating window follows the controller) is made before call
    // detection starts, so that the first offer shows.
    makeMeetingPanel();
    meetings.startWatching();
}

void AppDelegate::makeMeetingPanel()
{
    if (meetingPanel_)
        return;
    MeetingPanel::Parts parts;
    parts.controller = &services_.meetings();
    // The pill's engine: one engine for every floating panel's views.
    parts.engine = []() -> QQmlEngine & { return hub::windowEngine(); };
    meetingPanel_ = std::make_unique<MeetingPanel>(std::move(parts));
}

// The meeting card's preview: a status menu of its own to show the offer card and the end of
// a meeting, and nothing else of the application (no key listener, no dictation, no account).
void AppDelegate::launchCardTrial()
{
    trialTray_ = std::make_unique<QSystemTrayIcon>(
        TrayIcon::silhouette(TrayIcon::shadeFor(services_.colorScheme())));
    trialTray_->setToolTip(QStringLiteral("Parlio · essai de la carte de réunion"));
    trialMenu_ = std::make_unique<QMenu>();
    trialMenu_->addAction(QStringLiteral("Montrer la carte"), this, &AppDelegate::trialShowCard);
    trialMenu_->addAction(QStringLiteral("Montrer la fin de réunion"), this, &AppDelegate::trialShowDone);
    trialMenu_->addSeparator();
    QAction *quit = trialMenu_->addAction(QStringLiteral("Quitter l'essai"), qApp, &QCoreApplication::quit);
    quit->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
    trialTray_->setContextMenu(trialMenu_.get());
    trialTray_->show();
    // The meeting panel is made here too, so that the card shows as it does in real use.
    makeMeetingPanel();
    platform::Timeline::shared().after(std::chrono::milliseconds(1000), this, [this] { trialShowCard(); });
}

void AppDelegate::trialShowCard()
{
    MeetingController &meetings = services_.meetings();
    meetings.setPhase(MeetingPhase::idle());
    platform::Timeline::shared().after(std::chrono::milliseconds(250), this,
        [&meetings] { meetings.setPhase(MeetingPhase::prompt(QStringLiteral("Discord"), QString())); });
}

void AppDelegate::trialShowDone()
{
    MeetingController &meetings = services_.meetings();
    meetings.setPhase(MeetingPhase::idle());
    const QList<Meeting> &stored = MeetingStore::shared().items();
    const QUuid meeting = stored.isEmpty() ? QUuid::createUuid() : stored.first().id;
    platform::Timeline::shared().after(std::chrono::milliseconds(250), this,
        [&meetings, meeting] { meetings.setPhase(MeetingPhase::done(meeting)); });
}
