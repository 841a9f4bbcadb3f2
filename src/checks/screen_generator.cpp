#include "checks/screen_generator.h"

#include "checks/command_line.h"
#include "checks/screen_renderer.h"
#include "checks/screens_pill.h"
#include "checks/screens_settings.h"
#include "checks/screens_signin.h"
#include "checks/screens_transform.h"

#include "account/account.h"
#include "look/engine_setup.h"
#include "look/theme.h"
#include "store/prefs.h"

#include <QQmlEngine>

namespace checks {

namespace {

void setRunSwitches()
{
    Account::demo = true;
    Prefs::useDemoDefaults();
    look::Theme::setFrozen(true);
    look::Theme::setPreviewMode(
        args().has(QStringLiteral("--jour")) ? look::Theme::Mode::Day : look::Theme::Mode::Night);
    look::Theme::applyAppearance();
}

} // namespace

void generateScreens(const QString &outputDir, const QString &scratchDir)
{
    Q_UNUSED(scratchDir);
    setRunSwitches();

    QQmlEngine engine;
    look::prepareEngine(engine);
    ScreenRenderer renderer(engine, outputDir);

    // The groups in their fixed order: the pill; the demonstration data; the meeting
    // panel; the result panel and translating pill; the hub pages; the update notice and
    // pop-up; the settings pages; the tutorial; the sidebar tour and daily card; the
    // reports and home page; the sign-in gate. Each group puts back whatever shared
    // object it changes. Groups whose views are not part of the application yet are
    // absent from the list.
    renderPillScreens(renderer);
    renderTransformScreens(renderer, engine);
    renderSettingsScreens(renderer);
    renderSignInScreens(renderer);
}

} // namespace checks
