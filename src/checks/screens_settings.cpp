#include "checks/screens_settings.h"

#include "checks/screen_renderer.h"

#include "settings/settings_general_links.h"
#include "settings/settings_page_sections.h"
#include "settings/settings_page_sources.h"
#include "update/updater.h"

namespace checks {

void renderSettingsScreens(ScreenRenderer &renderer)
{
    // The updates section shows the update manager as the application has it; the
    // generator's copy never looks for updates (it runs from no installed location).
    hub::DesktopSettingsSources::Links links;
    links.updater = &Updater::shared();
    hub::SettingsSources::install(std::make_unique<hub::DesktopSettingsSources>(std::move(links)));
    // Pictures press no button: the page's links lead nowhere.
    hub::SettingsLinks nowhere;
    int number = 0;
    for (const hub::SettingsPill &pill : hub::settingsPills()) {
        ++number;
        const ViewRecipe page{QStringLiteral("Parlio.Settings"), QStringLiteral("SettingsPage"),
            {{QStringLiteral("initial"), pill.section},
                {QStringLiteral("links"), QVariant::fromValue(&nowhere)}}};
        // Every page 860 points wide and at least 860 high; a section that holds more (the
        // dictation section) makes its picture taller, so that its last rows are not cut.
        renderer.shootGrowing(QStringLiteral("12-reglages-%1-%2").arg(number).arg(pill.section), page,
            {860, 860}, QStringLiteral("sectionScroller"));
    }
    hub::SettingsSources::install(nullptr);
}

} // namespace checks
