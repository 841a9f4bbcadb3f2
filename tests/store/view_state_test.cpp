// The starting values that views take from the settings, in normal and demo runs.
#include "store/defaults.h"
#include "store/prefs.h"
#include "store/view_state.h"

#include "support/printers.h"

#include <gtest/gtest.h>

namespace {

namespace vs = view_state;

// Writes a raw value straight into the store, past the typed writers, so tests can plant values of
// any type or shape.
void set(const char *key, const QVariant &value)
{
    Prefs::d().setValue(QString::fromLatin1(key), value);
}

// Writes a non-default value for every setting a view starts from.
void storeChangedSettings()
{
    set("muteWhileDictating", true);
    set("showPill", false);
    set("pillSpot", QVariantList{1, 2.5, 3});
    set("whisperMode", true);
    set("localTranscription", true);
    set("learnWords", false);
    set("screenNames", false);
    set("meetingLiveText", false);
    set("appearance", QStringLiteral("night"));
    set("language", QStringLiteral("en"));
    set("cleanupLevel", QStringLiteral("high"));
    set("translateTo", QStringLiteral("de"));
    set("micUID", QStringLiteral("alsa_input.usb-Blue"));
    set("pressEnterCommand", true);
    set("interfaceSounds", false);
    set("translateKeyTarget", QStringLiteral("es"));
    set("style.email", QStringLiteral("casual"));
    set("vocabulary", QStringLiteral("Zoé"));
    // The lists go through their Prefs writers, so they are stored in the form their readers
    // expect.
    Prefs::setHotkeys({HotkeyDef{QStringLiteral("mouse"), 3, 0, QStringLiteral("Bouton 4")}});
    Prefs::setTranslateHotkey(HotkeyDef{QStringLiteral("combo"), 17, 0x100000, QStringLiteral("⌘ T")});
    Prefs::setSnippets({Snippet::make(QStringLiteral("adr"), QStringLiteral("1 rue de la Paix"))});
}

// Checks the values views start from when nothing is stored; also checked right after the switch
// to demo settings.
void expectDefaults()
{
    using namespace view_state::settings_page;
    EXPECT_FALSE(muteDictating());
    EXPECT_TRUE(pill());
    EXPECT_FALSE(pillMoved());
    EXPECT_FALSE(whisper());
    EXPECT_FALSE(localMode());
    EXPECT_TRUE(learn());
    EXPECT_TRUE(readScreen());
    EXPECT_TRUE(liveText());
    EXPECT_EQ(appearance(), QStringLiteral("auto"));
    EXPECT_EQ(language(), QStringLiteral("fr"));
    EXPECT_EQ(cleanupLevel(), QStringLiteral("medium"));
    EXPECT_EQ(translate(), QString());
    EXPECT_EQ(micUID(), QString());
    EXPECT_FALSE(vs::shortcuts_pane::pressEnter());
    // With nothing stored, the editor shows the built-in keys.
    EXPECT_EQ(vs::hotkey_editor::keys(), Prefs::builtInHotkeys());
    // No translate hotkey is set by default.
    EXPECT_FALSE(vs::translate_hotkey_editor::key());
    // The translate target defaults to "en" with nothing stored.
    EXPECT_EQ(vs::translate_hotkey_editor::target(), QStringLiteral("en"));
    EXPECT_TRUE(vs::sound_button::on());
    EXPECT_TRUE(vs::snippets_page::items().isEmpty());
    EXPECT_EQ(vs::dictionary_page::words(),
        (QStringList{QStringLiteral("Nimbo"), QStringLiteral("Parlio"), QStringLiteral("Lustrin")}));
}

// Mirrors storeChangedSettings, one check per value it writes.
void expectChanged()
{
    using namespace view_state::settings_page;
    EXPECT_TRUE(muteDictating());
    EXPECT_FALSE(pill());
    // Moved, because storeChangedSettings stored a three-number pillSpot.
    EXPECT_TRUE(pillMoved());
    EXPECT_TRUE(whisper());
    EXPECT_TRUE(localMode());
    EXPECT_FALSE(learn());
    EXPECT_FALSE(readScreen());
    EXPECT_FALSE(liveText());
    EXPECT_EQ(appearance(), QStringLiteral("night"));
    EXPECT_EQ(language(), QStringLiteral("en"));
    EXPECT_EQ(cleanupLevel(), QStringLiteral("high"));
    EXPECT_EQ(translate(), QStringLiteral("de"));
    EXPECT_EQ(micUID(), QStringLiteral("alsa_input.usb-Blue"));
    EXPECT_TRUE(vs::shortcuts_pane::pressEnter());
    ASSERT_EQ(vs::hotkey_editor::keys().size(), 1);
    EXPECT_EQ(vs::hotkey_editor::keys().front().label, QStringLiteral("Bouton 4"));
    ASSERT_TRUE(vs::translate_hotkey_editor::key());
    EXPECT_EQ(vs::translate_hotkey_editor::key()->label, QStringLiteral("⌘ T"));
    EXPECT_EQ(vs::translate_hotkey_editor::target(), QStringLiteral("es"));
    EXPECT_FALSE(vs::sound_button::on());
    ASSERT_EQ(vs::snippets_page::items().size(), 1);
    EXPECT_EQ(vs::snippets_page::items().front().trigger, QStringLiteral("adr"));
    // Index 1 is email in the fixed order messages, email, other.
    EXPECT_EQ(
        vs::style_page::styles().at(1), std::make_pair(QStringLiteral("email"), QStringLiteral("casual")));
    EXPECT_EQ(vs::dictionary_page::words(), QStringList{QStringLiteral("Zoé")});
}

TEST(ViewState, FreshSettingsGiveTheDefaults)
{
    expectDefaults();
}

TEST(ViewState, StoredSettingsAreTheStartingValues)
{
    storeChangedSettings();
    expectChanged();
}

// After useDemoDefaults, the settings written before it no longer show. Values written afterwards
// go to the demo settings, and views take them as before.
TEST(ViewState, DemoRunStartsFromTheDemoSettings)
{
    storeChangedSettings();
    Prefs::useDemoDefaults();
    expectDefaults();
    storeChangedSettings(); // now on the demo suite
    expectChanged();
}

// A value of the wrong type reads as the default and is not converted: "yes" is not taken as true,
// and 3 is not taken as a mic UID.
TEST(ViewState, SettingOfAnotherKindCountsAsUnset)
{
    set("muteWhileDictating", QStringLiteral("yes"));
    set("appearance", true);
    set("micUID", 3);
    EXPECT_FALSE(vs::settings_page::muteDictating());
    EXPECT_EQ(vs::settings_page::appearance(), QStringLiteral("auto"));
    EXPECT_EQ(vs::settings_page::micUID(), QString());
}

TEST(ViewState, PillCountsAsMovedByASpotOrAnOlderPosition)
{
    struct Case {
        QVariant spot, position;
        bool moved;
    };
    // A three-number spot or a two-number position counts as moved. The last case swaps the sizes,
    // so neither reads.
    const Case cases[] = {
        {{}, {}, false}, {{}, QVariantList{10, 20}, true}, {QVariantList{1, 2, 3}, {}, true},
        {QVariantList{1, 2, 3}, QVariantList{10, 20}, true},
        {QVariantList{1, 2}, QVariantList{10, 20, 30}, false}, // both unreadable
    };
    for (const Case &c : cases) {
        // Both keys are cleared on each pass, so no case sees what the previous one stored.
        Prefs::d().remove(QStringLiteral("pillSpot"));
        Prefs::d().remove(QStringLiteral("pillPosition"));
        if (c.spot.isValid())
            set("pillSpot", c.spot);
        if (c.position.isValid())
            set("pillPosition", c.position);
        EXPECT_EQ(vs::settings_page::pillMoved(), c.moved) << c.spot.toString().toStdString();
    }
}

// Only messages is stored; email falls back to "formal" and other to "normal", still listed in the
// order messages, email, other.
TEST(ViewState, StylesListEveryKindInOrder)
{
    set("style.messages", QStringLiteral("formal"));
    const QList<std::pair<QString, QString>> expected{
        {QStringLiteral("messages"), QStringLiteral("formal")},
        {QStringLiteral("email"), QStringLiteral("formal")},
        {QStringLiteral("other"), QStringLiteral("normal")},
    };
    EXPECT_EQ(vs::style_page::styles(), expected);
}

TEST(ViewState, VocabularyIsCutIntoWords)
{
    // wordsOf splits on commas, trims spaces and tabs, drops empty pieces, and keeps inner spaces,
    // order and duplicates. For example, "a,,b" gives a and b.
    const std::pair<const char *, QStringList> cases[] = {
        {"  Zoé ,\t, ,Lyon\t ", {QStringLiteral("Zoé"), QStringLiteral("Lyon")}},
        {"a,,b", {QStringLiteral("a"), QStringLiteral("b")}},
        {"New York, São Paulo", {QStringLiteral("New York"), QStringLiteral("São Paulo")}},
        {"", {}},
        {" , ,\t", {}},
        {"b,a,b", {QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("b")}},
    };
    for (const auto &[text, words] : cases)
        EXPECT_EQ(vs::dictionary_page::wordsOf(QString::fromUtf8(text)), words) << text;

    set("vocabulary", QStringLiteral(" Zoé ,\t,, Lyon "));
    // words() cuts the stored vocabulary the same way as wordsOf.
    EXPECT_EQ(vs::dictionary_page::words(), (QStringList{QStringLiteral("Zoé"), QStringLiteral("Lyon")}));
}

} // namespace
