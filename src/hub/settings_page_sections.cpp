#include "hub/settings_page_sections.h"

#include <algorithm>

namespace hub {

const QList<SettingsPill> &settingsPills()
{
    static const QList<SettingsPill> pills{
        {QStringLiteral("general"), QStringLiteral("Général"), QStringLiteral("gearshape")},
        {QStringLiteral("account"), QStringLiteral("Compte"), QStringLiteral("person.crop.circle")},
        {QStringLiteral("dictation"), QStringLiteral("Dictée"), QStringLiteral("mic")},
        {QStringLiteral("shortcuts"), QStringLiteral("Raccourcis"), QStringLiteral("keyboard")},
        {QStringLiteral("meetings"), QStringLiteral("Réunions"), QStringLiteral("person.2.wave.2")},
        {QStringLiteral("permissions"), QStringLiteral("Autorisations"), QStringLiteral("lock.shield")},
        {QStringLiteral("updates"), QStringLiteral("Mises à jour"), QStringLiteral("arrow.down.circle")},
        {QStringLiteral("about"), QStringLiteral("À propos"), QStringLiteral("info.circle")},
    };
    return pills;
}

bool isSettingsSection(const QString &raw)
{
    const auto &pills = settingsPills();
    return std::any_of(
        pills.begin(), pills.end(), [&raw](const SettingsPill &pill) { return pill.section == raw; });
}

} // namespace hub
