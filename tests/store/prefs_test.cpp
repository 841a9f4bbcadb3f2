/*
 * Checks Prefs, static accessors that read typed values from the store d() and from the user's
 * standard() store. Each reader falls back to its built-in default when a key is absent, of
 * another kind or unreadable. Older keys (cleanup, pillPosition) are still honoured. Tests write
 * raw values through d().setValue and read them back through the accessors. resetForTesting makes
 * the next read come from the file on disk. useDemoDefaults points d() at an empty demo suite
 * while standard() keeps the user's file.
 */
#include "store/defaults.h"
#include "store/prefs.h"

#include "fakes/fake_user_account.h"

#include "support/printers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// The store the accessors read; after useDemoDefaults, that is the demo suite.
store::Defaults &d()
{
    return Prefs::d();
}

// With nothing stored, each accessor gives its built-in value. Style depends on the kind of app:
// casual for messages, formal for email, normal for others.
TEST(Prefs, FreshInstallationReadsTheDefaults)
{
    EXPECT_EQ(Prefs::hotkeys(), Prefs::builtInHotkeys());
    EXPECT_EQ(Prefs::hotkeyHint(), QStringLiteral("Ctrl droite"));
    EXPECT_FALSE(Prefs::translateHotkey());
    EXPECT_EQ(Prefs::translateKeyTarget(), QStringLiteral("en"));
    EXPECT_EQ(Prefs::cleanupLevel(), QStringLiteral("medium"));
    EXPECT_EQ(Prefs::style(AppKind::messages), QStringLiteral("casual"));
    EXPECT_EQ(Prefs::style(AppKind::email), QStringLiteral("formal"));
    EXPECT_EQ(Prefs::style(AppKind::other), QStringLiteral("normal"));
    EXPECT_TRUE(Prefs::showPill());
    EXPECT_TRUE(Prefs::screenNames());
    EXPECT_TRUE(Prefs::interfaceSounds());
    EXPECT_TRUE(Prefs::learnWords());
    EXPECT_TRUE(Prefs::meetingLiveText());
    // value_or(false) makes an absent key and a stored false pass alike: these four only need to
    // read as off.
    for (const char *key : {"muteWhileDictating", "whisperMode", "localTranscription", "pressEnterCommand"})
        EXPECT_FALSE(d().boolean(QString::fromLatin1(key)).value_or(false)) << key;
    EXPECT_EQ(Prefs::language(), QStringLiteral("fr"));
    EXPECT_EQ(Prefs::translateTo(), QString());
    EXPECT_EQ(Prefs::vocabulary(), QStringLiteral("Nimbo, Parlio, Lustrin"));
    EXPECT_FALSE(Prefs::pillSpot());
    EXPECT_TRUE(Prefs::snippets().isEmpty());
}

// fn never reaches X11 and right Alt is AltGr on European layouts: right Ctrl alone, with the
// label a capture of that key stores, so that the two are the same hotkey.
TEST(Prefs, TheBuiltInKeyIsRightControlAlone)
{
    const auto keys = Prefs::builtInHotkeys();
    ASSERT_EQ(keys.size(), 1);
    // The fields are kind, key code, modifier mask and label. The label must be the one a capture
    // stores.
    EXPECT_EQ(keys[0], (HotkeyDef{QStringLiteral("mod"), 62, 0x2000, QStringLiteral("⌃ droite")}));
    // Capturing the same key through HotkeyDef::modifier gives this label, so a captured key
    // compares equal to the built-in one.
    EXPECT_EQ(HotkeyDef::modifier(62)->label, keys[0].label);
}

// An empty list, text that is not JSON, and a list whose only entry the reader rejects all fall
// back to the built-in keys.
TEST(Prefs, UnreadableOrEmptyHotkeyListGivesBuiltInKeys)
{
    for (const QByteArray &stored :
        {QByteArray("[]"), QByteArray("not json"), QByteArray(R"([{"kind":"mod","keyCode":1}])")}) {
        d().setValue(QStringLiteral("hotkeys"), stored);
        EXPECT_EQ(Prefs::hotkeys(), Prefs::builtInHotkeys()) << stored.toStdString();
    }
}

// setHotkeys keeps only the first two. The hint joins labels with " ou " and uses key names, so "⌘
// Espace" shows as "Super+Espace".
TEST(Prefs, StoresAtMostTwoHotkeysButReadsThreeWrittenElsewhere)
{
    const HotkeyDef a{QStringLiteral("combo"), 49, 0x100000, QStringLiteral("⌘ Espace")};
    const HotkeyDef b{QStringLiteral("mouse"), 3, 0, QStringLiteral("Bouton 4")};
    const HotkeyDef c{QStringLiteral("mod"), 62, 0x2000, QStringLiteral("⌃ droite")};
    Prefs::setHotkeys({a, b, c});
    EXPECT_EQ(Prefs::hotkeys(), (QList<HotkeyDef>{a, b}));
    EXPECT_EQ(Prefs::hotkeyHint(), QStringLiteral("Super+Espace ou Bouton 4")) << "shown with the key names";

    // Written directly as an encoded list, all three read back: the limit of two applies only when
    // storing.
    d().setValue(QStringLiteral("hotkeys"), HotkeyDef::encodeList({a, b, c}));
    EXPECT_EQ(Prefs::hotkeys(), (QList<HotkeyDef>{a, b, c}));
}

TEST(Prefs, SingleKeyIsStoredAndRemoved)
{
    const HotkeyDef key{QStringLiteral("combo"), 36, 0x40000, QStringLiteral("⌃ Entrée")};
    Prefs::storeKey(key, QStringLiteral("enterHotkey"));
    EXPECT_EQ(Prefs::storedKey(QStringLiteral("enterHotkey")), key);
    // nullopt removes the key outright instead of storing an empty value.
    Prefs::storeKey(std::nullopt, QStringLiteral("enterHotkey"));
    EXPECT_FALSE(d().contains(QStringLiteral("enterHotkey")));
    EXPECT_FALSE(Prefs::storedKey(QStringLiteral("enterHotkey")));
}

// An empty string counts as unset and reads as "en".
TEST(Prefs, EmptyTranslateKeyTargetReadsEnglish)
{
    d().setValue(QStringLiteral("translateKeyTarget"), QString());
    EXPECT_EQ(Prefs::translateKeyTarget(), QStringLiteral("en"));
    d().setValue(QStringLiteral("translateKeyTarget"), QStringLiteral("de"));
    EXPECT_EQ(Prefs::translateKeyTarget(), QStringLiteral("de"));
}

// The older boolean is read only while cleanupLevel is absent: false gives "none" and true gives
// "medium". Once cleanupLevel is stored it wins, and the older key stays in the file.
TEST(Prefs, CleanupLevelHonoursTheOlderBoolean)
{
    d().setValue(QStringLiteral("cleanup"), false);
    EXPECT_EQ(Prefs::cleanupLevel(), QStringLiteral("none"));
    d().setValue(QStringLiteral("cleanup"), true);
    EXPECT_EQ(Prefs::cleanupLevel(), QStringLiteral("medium"));
    d().setValue(QStringLiteral("cleanupLevel"), QStringLiteral("light"));
    d().setValue(QStringLiteral("cleanup"), false);
    EXPECT_EQ(Prefs::cleanupLevel(), QStringLiteral("light"));
    EXPECT_TRUE(d().contains(QStringLiteral("cleanup")));
}

TEST(Prefs, ABooleanOfAnotherKindCountsAsUnset)
{
    // "NO" is text, not a boolean, so showPill keeps its default of true.
    d().setValue(QStringLiteral("showPill"), QStringLiteral("NO"));
    EXPECT_TRUE(Prefs::showPill());
    d().setValue(QStringLiteral("showPill"), false);
    EXPECT_FALSE(Prefs::showPill());
}

struct SpotCase {
    const char *name;
    QVariantList stored;
    std::optional<ScreenSpot> expected;
};

// Prints only the case name, so a failure shows that name instead of the raw bytes of the struct.
void PrintTo(const SpotCase &c, std::ostream *os)
{
    *os << c.name;
}

class PillSpot : public ::testing::TestWithParam<SpotCase> { };

// The screen number is truncated to an integer (2.9 gives 2) and must lie between 0 and
// 4294967295. Negative, 1e20 and infinite screens give no spot, as do lists without three numbers.
TEST_P(PillSpot, ReadsOnlyThreeFiniteNumbers)
{
    d().setValue(QStringLiteral("pillSpot"), GetParam().stored);
    EXPECT_EQ(Prefs::pillSpot(), GetParam().expected);
    // The same rules hold after a round trip through the file.
    Prefs::resetForTesting();
    EXPECT_EQ(Prefs::pillSpot(), GetParam().expected);
}

const double inf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(Cases, PillSpot,
    ::testing::Values(SpotCase{"plain", {2, 0.5, 0.25}, ScreenSpot{2, 0.5, 0.25}},
        SpotCase{"truncated", {2.9, 1, 1}, ScreenSpot{2, 1, 1}},
        SpotCase{"twoNumbers", {0.5, 0.25}, std::nullopt},
        SpotCase{"textInside", {2, QStringLiteral("x"), 1}, std::nullopt},
        SpotCase{"negativeScreen", {-3, 1, 1}, std::nullopt},
        SpotCase{"hugeScreen", {1e20, 1, 1}, std::nullopt},
        SpotCase{"maxScreen", {4294967295.0, 1, 1}, ScreenSpot{4294967295u, 1, 1}},
        SpotCase{"infiniteScreen", {inf, 1, 1}, std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

// Resets first so the reads come from the hand-written file. The meetingSpot whose screen is 1e300
// gives no place, while the valid pillSpot beside it still reads.
TEST(Prefs, NonFiniteNumbersInAHandEditedFileGiveNoPlace)
{
    const QString path = d().filePath();
    Prefs::resetForTesting();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"meetingSpot": [1e300, 1, 2], "pillSpot": [1, 2, 3]})");
    file.close();
    EXPECT_FALSE(Prefs::meetingSpot());
    EXPECT_EQ(Prefs::pillSpot(), (ScreenSpot{1, 2, 3}));
}

// The older position needs exactly two numbers; with three it gives none.
TEST(Prefs, OlderPillPositionNeedsExactlyTwoNumbers)
{
    d().setValue(QStringLiteral("pillPosition"), QVariantList{10, 20});
    EXPECT_EQ(Prefs::pillPosition(), QPointF(10, 20));
    d().setValue(QStringLiteral("pillPosition"), QVariantList{10, 20, 30});
    EXPECT_FALSE(Prefs::pillPosition());
}

// remember puts the text first exactly as given, whitespace included, and drops the oldest entry
// to keep ten. The word count adds the two words: 5 + 2 = 7.
TEST(Prefs, RememberKeepsTenTextsAndCountsWords)
{
    QStringList ten;
    for (int i = 0; i < 10; ++i)
        ten.append(QStringLiteral("texte %1").arg(i));
    Prefs::setHistory(ten);
    d().setValue(QStringLiteral("words"), 5);

    Prefs::remember(QStringLiteral("  bonjour \n\t  toi   "));

    const QStringList history = Prefs::history();
    ASSERT_EQ(history.size(), 10);
    EXPECT_EQ(history.first(), QStringLiteral("  bonjour \n\t  toi   "));
    EXPECT_EQ(history.last(), QStringLiteral("texte 8"));
    EXPECT_EQ(d().integer(QStringLiteral("words")), 7);
}

// A history stored as something other than a list reads empty, and remember starts a new list.
TEST(Prefs, HistoryOfAnotherKindReadsEmpty)
{
    d().setValue(QStringLiteral("history"), QStringLiteral("a"));
    EXPECT_TRUE(Prefs::history().isEmpty());
    Prefs::remember(QStringLiteral("un"));
    EXPECT_EQ(Prefs::history(), QStringList{QStringLiteral("un")});
}

// With nothing stored, the greeting uses the first word of the account's trimmed name ("  Anne
// Dupont" gives "Anne"). An empty account name gives nothing. A stored empty name wins over the
// account.
TEST(Prefs, GreetingName)
{
    platform::UserAccount::install(
        std::make_unique<fakes::FakeUserAccount>(QStringLiteral("  Anne  Dupont")));
    EXPECT_EQ(Prefs::displayName(), QStringLiteral("Anne"));
    platform::UserAccount::install(std::make_unique<fakes::FakeUserAccount>(QString()));
    EXPECT_EQ(Prefs::displayName(), QString());
    d().setValue(QStringLiteral("displayName"), QString());
    platform::UserAccount::install(std::make_unique<fakes::FakeUserAccount>(QStringLiteral("Anne")));
    EXPECT_EQ(Prefs::displayName(), QString());
}

// In the demo, d() starts empty, so showPill reads its default true despite the user's false, and
// the demo name replaces the account's. standard() still shows the user's values, and the user's
// file keeps its bytes. A second useDemoDefaults empties the suite again, so language is back to
// "fr".
TEST(Prefs, DemoSuiteIsIsolatedFromTheUsersSettings)
{
    Prefs::d().setValue(QStringLiteral("showPill"), false);
    Prefs::standard().setValue(QStringLiteral("onboardingDone"), true);
    const QString userFile = Prefs::standard().filePath();
    QFile before(userFile);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray userBytes = before.readAll();
    before.close();

    Prefs::useDemoDefaults();
    EXPECT_TRUE(Prefs::demo());
    EXPECT_TRUE(Prefs::showPill());
    EXPECT_EQ(Prefs::displayName(), Prefs::demoFirstName());
    Prefs::d().setValue(QStringLiteral("language"), QStringLiteral("en"));
    EXPECT_EQ(Prefs::language(), QStringLiteral("en"));
    EXPECT_EQ(Prefs::standard().boolean(QStringLiteral("onboardingDone")), true);

    QFile after(userFile);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), userBytes);

    // A second demo run finds the suite empty again.
    Prefs::useDemoDefaults();
    EXPECT_EQ(Prefs::language(), QStringLiteral("fr"));
}

// Eleven choices: the first is the off entry, labelled "Désactivée", and the last is "fr". An
// empty code gives the off label, and an unknown code is shown as itself.
TEST(Prefs, TranslationLanguages)
{
    const auto &options = Prefs::translateOptions();
    ASSERT_EQ(options.size(), 11);
    EXPECT_EQ(options.first().second, QStringLiteral("Désactivée"));
    EXPECT_EQ(options.last().first, QStringLiteral("fr"));
    EXPECT_EQ(Prefs::languageName(QStringLiteral("de")), QStringLiteral("Allemand"));
    EXPECT_EQ(Prefs::languageName(QString()), QStringLiteral("Désactivée"));
    EXPECT_EQ(Prefs::languageName(QStringLiteral("xx")), QStringLiteral("xx"));
}

} // namespace
