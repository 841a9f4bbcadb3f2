#include "checks/screens_settings.h"

#include "checks/screen_renderer.h"

#include "hub/settings_page_sections.h"

namespace checks {

void renderSettingsScreens(ScreenRenderer &renderer)
{
    int number = 0;
    for (const hub::SettingsPill &pill : hub::settingsPills()) {
        ++number;
        const ViewSpec page{QStringLiteral("Parlio.Hub"), QStringLiteral("SettingsPage"),
            {{QStringLiteral("initial"), pill.section}}};
        renderer.shoot(QStringLiteral("12-reglages-%1-%2").arg(number).arg(pill.section), page, {860, 860});
    }
}

} // namespace checks
