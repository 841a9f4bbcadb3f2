/*
 * Maps each settings section to its lower-case text through one table, kSections, which every
 * lookup scans in order. The QML singleton's integer forms wrap the same lookups and check the
 * index against the table's size before casting it to a section.
 */
#include "settings/settings_section.h"

#include <array>

namespace hub {

namespace {

struct SectionName {
    SettingsSection section;
    const char16_t *raw;
};

// In section-bar order; allSections() relies on it.
constexpr std::array<SectionName, 8> kSections{{
    {SettingsSection::General, u"general"},
    {SettingsSection::Account, u"account"},
    {SettingsSection::Dictation, u"dictation"},
    {SettingsSection::Shortcuts, u"shortcuts"},
    {SettingsSection::Meetings, u"meetings"},
    {SettingsSection::Permissions, u"permissions"},
    {SettingsSection::Updates, u"updates"},
    {SettingsSection::About, u"about"},
}};

} // namespace

QList<SettingsSection> allSections()
{
    QList<SettingsSection> sections;
    for (const SectionName &name : kSections)
        sections.append(name.section);
    return sections;
}

QString rawValue(SettingsSection section)
{
    for (const SectionName &name : kSections) {
        if (name.section == section)
            return QString::fromUtf16(name.raw);
    }
    // Reached only for a value outside the table, which gives an empty text.
    return {};
}

std::optional<SettingsSection> sectionFromRaw(const QString &raw)
{
    for (const SectionName &name : kSections) {
        if (raw == QStringView(name.raw))
            return name.section;
    }
    return std::nullopt;
}

QString SettingsSectionText::rawValue(int section)
{
    // QML passes plain ints, so -1 or 8 give an empty text here, while 2 becomes Dictation and
    // gives "dictation".
    if (section < 0 || section >= int(kSections.size()))
        return {};
    return hub::rawValue(SettingsSection(section));
}

int SettingsSectionText::fromRaw(const QString &raw)
{
    const std::optional<SettingsSection> section = sectionFromRaw(raw);
    // For example, "meetings" gives 4, and "Meetings" gives -1 because the match is
    // case-sensitive.
    return section ? int(*section) : -1;
}

} // namespace hub
