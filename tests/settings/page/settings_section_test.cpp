/*
 * Checks that the eight sections come in section-bar order, that each one survives the trip to its
 * text and back, and that only the exact text, case and blanks included, names a section.
 */
#include "settings/settings_section.h"

#include <gtest/gtest.h>

using hub::SettingsSection;

TEST(SettingsSectionTest, SectionsInBarOrderWithTheirTexts)
{
    const QStringList expected{QStringLiteral("general"), QStringLiteral("account"),
        QStringLiteral("dictation"), QStringLiteral("shortcuts"), QStringLiteral("meetings"),
        QStringLiteral("permissions"), QStringLiteral("updates"), QStringLiteral("about")};
    QStringList raws;
    for (SettingsSection section : hub::allSections()) {
        raws.append(hub::rawValue(section));
        EXPECT_EQ(hub::sectionFromRaw(hub::rawValue(section)), section);
    }
    EXPECT_EQ(raws, expected);
}

TEST(SettingsSectionTest, OnlyTheExactTextNamesASection)
{
    for (const char *text : {"General", "GENERAL", " general", "general ", "", "réglages"})
        EXPECT_EQ(hub::sectionFromRaw(QString::fromUtf8(text)), std::nullopt) << text;
    // The int form answers -1 for an unknown text and an empty string for an index such as 8 or
    // -1.
    EXPECT_EQ(hub::SettingsSectionText::fromRaw(QStringLiteral("General")), -1);
    EXPECT_EQ(hub::SettingsSectionText::fromRaw(QStringLiteral("about")), int(SettingsSection::About));
    EXPECT_EQ(hub::SettingsSectionText::rawValue(8), QString());
    EXPECT_EQ(hub::SettingsSectionText::rawValue(-1), QString());
}
