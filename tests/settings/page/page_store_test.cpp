// Every setting a section edits through the page is written at once, into the current
// settings (the demo suite in a demo run), except call detection, which always lives on
// the standard store; the page's field shows the new value.
#include "settings_fixture.h"

#include "settings/settings_page_keys.h"
#include "settings/settings_page_state.h"

#include "store/defaults.h"
#include "store/prefs.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// A value unlike the setting's default, so that a write that did not happen shows.
QVariant changedValue(const hub::PageSetting &setting)
{
    // A text setting gets "xx". Every other setting gets the opposite of its default.
    if (setting.kind == hub::PageSetting::Kind::text)
        return QStringLiteral("xx");
    // These keys default to on, so false is their changed value. Every other boolean key defaults
    // to off and gets true.
    const bool onByDefault = setting.key == QStringLiteral("showPill")
        || setting.key == QStringLiteral("meetingDetect") || setting.key == QStringLiteral("meetingLiveText")
        || setting.key == QStringLiteral("learnWords") || setting.key == QStringLiteral("screenNames");
    return !onByDefault;
}

class PageStore : public ::testing::TestWithParam<bool> {
protected:
    // Demo defaults are switched on in the constructor, so every page the test makes reads the
    // demo suite.
    PageStore()
    {
        if (demo())
            Prefs::useDemoDefaults();
    }
    bool demo() const { return GetParam(); }
};

TEST_P(PageStore, WritesEachSettingAtOnceAndShowsIt)
{
    for (const hub::PageSetting &setting : hub::pageSettings()) {
        // A fresh page is made for each setting, so one write cannot show through in another
        // setting's check.
        hub::SettingsPageState page;
        const QVariant value = changedValue(setting);
        const QByteArray field = setting.field.toLatin1();
        // Only meetingDetect is written to the standard store, even in a demo run.
        const bool standardOnly = setting.key == QStringLiteral("meetingDetect");

        // store returns true only when the field names a plain setting and the value's kind fits
        // it.
        ASSERT_TRUE(page.store(setting.field, value)) << field.constData();

        store::Defaults &expectedStore = standardOnly ? Prefs::standard() : Prefs::d();
        EXPECT_EQ(expectedStore.value(setting.key), value) << field.constData();
        EXPECT_EQ(page.property(field.constData()), value) << field.constData();
        if (demo()) {
            store::Defaults &otherStore = standardOnly ? Prefs::d() : Prefs::standard();
            // In a demo run, the write must reach its own store and leave the other one empty.
            EXPECT_FALSE(otherStore.contains(setting.key)) << field.constData();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, PageStore, ::testing::Values(false, true),
    [](const auto &info) { return info.param ? std::string("demo") : std::string("standard"); });

TEST(PageStoreRefusal, RefusesAValueOfAnotherKindAndWritesNothing)
{
    hub::SettingsPageState page;
    QSignalSpy changes(&page, &hub::SettingsPageState::whisperChanged);
    // An int for a boolean setting and a boolean for a text setting are both refused, leaving the
    // store and the signal untouched.
    EXPECT_FALSE(page.store(QStringLiteral("whisper"), 1));
    EXPECT_FALSE(page.store(QStringLiteral("language"), true));
    EXPECT_FALSE(Prefs::d().contains(QStringLiteral("whisperMode")));
    EXPECT_FALSE(Prefs::d().contains(QStringLiteral("language")));
    EXPECT_EQ(changes.count(), 0);
}

TEST(PageStoreRefusal, RefusesFieldsThatAreNoPlainSetting)
{
    hub::SettingsPageState page;
    // Fields that are not plain settings, and unknown names, are refused, and the section stays
    // general.
    for (const char *field : {"section", "trusted", "pillMoved", "appearance", "copied", "nothing"})
        EXPECT_FALSE(page.store(QString::fromLatin1(field), true)) << field;
    EXPECT_EQ(page.section(), QStringLiteral("general"));
}

TEST(PageStoreKinds, KeepsBooleansBooleanInTheFile)
{
    hub::SettingsPageState page;
    page.store(QStringLiteral("muteDictating"), true);
    // After the preferences are reset, muteWhileDictating must still read back as the boolean
    // true, not as a value of another kind.
    Prefs::resetForTesting();
    EXPECT_EQ(Prefs::d().boolean(QStringLiteral("muteWhileDictating")), std::optional<bool>(true));
}

} // namespace
