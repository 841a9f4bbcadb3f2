/*
 * Builds the settings section bar from the list of sections, one pill per section with its French
 * title and symbol name, and checks raw section names. The page state turns these pills into QML
 * maps and uses the check to refuse unknown sections.
 */
#include "settings/settings_page_sections.h"

#include "settings/settings_section.h"

namespace hub {

namespace {

SettingsPill pillOf(SettingsSection section)
{
    const auto pill = [section](const QString &title, const char *symbol) {
        return SettingsPill{rawValue(section), title, QString::fromLatin1(symbol)};
    };
    // About breaks out of the switch, so the title after it also covers any value outside the
    // listed cases.
    switch (section) {
    case SettingsSection::General:
        return pill(QStringLiteral("Général"), "gearshape");
    case SettingsSection::Account:
        return pill(QStringLiteral("Compte"), "person.crop.circle");
    case SettingsSection::Dictation:
        return pill(QStringLiteral("Dictée"), "mic");
    case SettingsSection::Shortcuts:
        return pill(QStringLiteral("Raccourcis"), "keyboard");
    case SettingsSection::Meetings:
        return pill(QStringLiteral("Réunions"), "person.2.wave.2");
    case SettingsSection::Permissions:
        return pill(QStringLiteral("Autorisations"), "lock.shield");
    case SettingsSection::Updates:
        return pill(QStringLiteral("Mises à jour"), "arrow.down.circle");
    case SettingsSection::About:
        break;
    }
    return pill(QStringLiteral("À propos"), "info.circle");
}

} // namespace

const QList<SettingsPill> &settingsPills()
{
    // Filled once on the first call, in the order allSections gives, then returned by reference
    // for the rest of the process.
    static const QList<SettingsPill> pills = [] {
        QList<SettingsPill> list;
        for (SettingsSection section : allSections())
            list.append(pillOf(section));
        return list;
    }();
    return pills;
}

bool isSettingsSection(const QString &raw)
{
    // A raw name counts only if sectionFromRaw maps it to a section.
    return sectionFromRaw(raw).has_value();
}

} // namespace hub
