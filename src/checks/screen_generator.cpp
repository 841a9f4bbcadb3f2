#include "checks/screen_generator.h"

#include "checks/command_line.h"
#include "checks/demo_data.h"
#include "checks/demo_icons.h"
#include "checks/screen_renderer.h"
#include "checks/screens_hub.h"
#include "checks/screens_meeting.h"
#include "checks/screens_pill.h"
#include "checks/screens_reports.h"
#include "checks/screens_settings.h"
#include "checks/screens_signin.h"
#include "checks/screens_tour.h"
#include "checks/screens_transform.h"
#include "checks/screens_tutorial.h"
#include "checks/screens_update.h"
#include "checks/snapshot_clock.h"

#include "account/account.h"
#include "look/engine_setup.h"
#include "look/theme.h"
#include "meeting/meeting_controller.h"
#include "platform/animation_clock.h"
#include "platform/app_icon_lookup.h"
#include "store/prefs.h"
#include "store/store.h"
#include "update/updater.h"

#include <QDir>
#include <QFileInfo>
#include <QQmlEngine>

#include <memory>

namespace checks {

namespace {

void setRunSwitches(const platform::Clock &clock)
{
    Account::setDemo(true);
    Prefs::useDemoDefaults();
    look::Theme::setFrozen(true);
    look::Theme::setPreviewMode(
        args().has(QStringLiteral("--jour")) ? look::Theme::Mode::Day : look::Theme::Mode::Night);
    look::Theme::applyAppearance();
    // The run's update manager never looks for updates, whatever the installation, and
    // tells every age as of the run's moment.
    Updater::install(std::make_unique<Updater>(nullptr, Updater::Timing{}, clock));
    // The run's meeting controller sees no call and records nothing: the screens write its
    // states.
    MeetingController::install(std::make_unique<MeetingController>(MeetingParts::still(clock)));
}

int settlePercent()
{
    bool ok = false;
    const int percent = qEnvironmentVariableIntValue("PARLIO_SNAPSHOT_SETTLE_PERCENT", &ok);
    return ok && percent >= 0 && percent <= 100 ? percent : 100;
}

void renderGroups(const QString &outputDir, const QString &scratchDir, const QDateTime &now)
{
    QQmlEngine engine;
    look::prepareEngine(engine);
    ScreenRenderer renderer(engine, outputDir);
    renderer.setSettlePercent(settlePercent());
    renderer.setTextsFile(qEnvironmentVariable("PARLIO_SNAPSHOT_TEXTS"));

    // The groups in their fixed order: the pill; the demonstration data; the meeting
    // panel; the result panel and translating pill; the hub pages; the update notice and
    // pop-up; the settings pages; the tutorial; the sidebar tour and daily card; the
    // reports and home page; the sign-in gate. Each group puts back whatever shared
    // object it changes.
    renderPillScreens(renderer);
    const DemoData demo = buildDemoData(now, args(), scratchDir);
    renderMeetingPanelScreens(renderer, MeetingController::shared());
    renderTransformScreens(renderer, engine);
    renderHubScreens(renderer, demo);
    renderUpdateScreens(renderer, demo);
    renderSettingsScreens(renderer);
    renderTutorialScreens(renderer, now);
    renderTourScreens(renderer, demo);
    renderReportScreens(renderer, demo);
    renderSignInScreens(renderer);
}

} // namespace

void generateScreens(const QString &outputDir, const QString &scratchDir)
{
    // A folder that could not be made takes no picture: drawing them would change nothing.
    if (!QFileInfo(outputDir).isDir())
        return;
    const QDateTime now = snapshotNow();
    const platform::FixedClock clock(now);
    setRunSwitches(clock);
    pinPictureClocks(now);
    // The demonstration applications' icons are the generator's own drawings.
    const QString icons = QDir(scratchDir).filePath(QStringLiteral("icones"));
    QDir().mkpath(icons);
    platform::AppIconLookup::install(std::make_unique<DemoIconLookup>(icons));
    renderGroups(outputDir, scratchDir, now);
    platform::AppIconLookup::install(nullptr);
    // The run's update manager tells the time by a clock that ends with the run; it goes
    // once no view can read it any more.
    Updater::install(nullptr);
    MeetingController::install(nullptr);
    platform::AnimationClock::pin(std::nullopt);
}

} // namespace checks
