// The values the settings page starts from: each read once from the settings, the
// standard store or the system when the page is made.
#include "settings_fixture.h"

#include "settings/settings_page_state.h"

#include "store/defaults.h"
#include "store/prefs.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// One row of the table: a test name, an optional setup that writes to the stores or fakes before
// the page is made, the property to read, and the value it must hold.
struct StartCase {
    const char *name;
    std::function<void()> given;
    const char *field;
    QVariant expected;
};

// Writes one key into the current settings, Prefs::d(), which the page reads at construction.
void put(const char *key, const QVariant &value)
{
    Prefs::d().setValue(QString::fromLatin1(key), value);
}

// Builds a list of doubles as QVariants, the form in which pill spots and pill positions are
// stored.
QVariantList numbers(std::initializer_list<double> values)
{
    QVariantList list;
    for (double value : values)
        list.append(value);
    return list;
}

class PageStart : public ::testing::TestWithParam<StartCase> { };

TEST_P(PageStart, TakesItsValueFromTheSettings)
{
    const StartCase &c = GetParam();
    // The setup is empty for the cases that store nothing, so it is called only when set.
    if (c.given)
        c.given();
    // The page reads every value in its constructor, so the setup must already have run.
    hub::SettingsPageState page;
    // The field is read by name through the Qt property system, so it must name a property of the
    // state.
    EXPECT_EQ(page.property(c.field), c.expected) << c.name;
}

// An empty function, shared by every case that starts from an empty store.
const auto nothing = std::function<void()>();

// Defaults on an empty store: for example, language fr, cleanup level medium, pill shown, call
// detection on, and section general.
INSTANTIATE_TEST_SUITE_P(NothingStored, PageStart,
    ::testing::Values(StartCase{"appearance", nothing, "appearance", QStringLiteral("auto")},
        StartCase{"language", nothing, "language", QStringLiteral("fr")},
        StartCase{"cleanupLevel", nothing, "cleanupLevel", QStringLiteral("medium")},
        StartCase{"muteDictating", nothing, "muteDictating", false}, StartCase{"pill", nothing, "pill", true},
        StartCase{"pillMoved", nothing, "pillMoved", false},
        StartCase{"translate", nothing, "translate", QString()}, StartCase{"detect", nothing, "detect", true},
        StartCase{"liveText", nothing, "liveText", true}, StartCase{"whisper", nothing, "whisper", false},
        StartCase{"learn", nothing, "learn", true}, StartCase{"readScreen", nothing, "readScreen", true},
        StartCase{"localMode", nothing, "localMode", false},
        StartCase{"micUID", nothing, "micUID", QString()}, StartCase{"copied", nothing, "copied", false},
        StartCase{"section", nothing, "section", QStringLiteral("general")}),
    [](const auto &info) { return std::string(info.param.name); });

// Stored values win over the defaults. A boolean under the older cleanup key maps to none or
// medium. A showPill or meetingDetect of another kind than boolean leaves the default of on.
INSTANTIATE_TEST_SUITE_P(Stored, PageStart,
    ::testing::Values(StartCase{"appearanceNight", [] { put("appearance", QStringLiteral("night")); },
                          "appearance", QStringLiteral("night")},
        StartCase{"emptyLanguageMeansDetection", [] { put("language", QString()); }, "language", QString()},
        StartCase{"olderCleanupOff", [] { put("cleanup", false); }, "cleanupLevel", QStringLiteral("none")},
        StartCase{"olderCleanupOn", [] { put("cleanup", true); }, "cleanupLevel", QStringLiteral("medium")},
        StartCase{"cleanupLevelWinsOverOlder",
            [] {
                // Both keys are written, and the light stored under cleanupLevel must win over the
                // older false.
                put("cleanup", false);
                put("cleanupLevel", QStringLiteral("light"));
            },
            "cleanupLevel", QStringLiteral("light")},
        StartCase{"muteOn", [] { put("muteWhileDictating", true); }, "muteDictating", true},
        StartCase{"pillOff", [] { put("showPill", false); }, "pill", false},
        StartCase{"pillOfAnotherKindIsOn", [] { put("showPill", QStringLiteral("no")); }, "pill", true},
        StartCase{"pillSpotOfThree",
            [] {
                // For pillSpot, only a list of three numbers marks the pill as moved.
                put("pillSpot", numbers({1, 20, 30}));
            },
            "pillMoved", true},
        StartCase{"pillSpotOfTwo",
            [] {
                // A pillSpot of two numbers leaves pillMoved false.
                put("pillSpot", numbers({20, 30}));
            },
            "pillMoved", false},
        StartCase{"pillPositionOfTwo",
            [] {
                // For pillPosition, the rule is the other way round: two numbers mark the pill as
                // moved.
                put("pillPosition", numbers({20, 30}));
            },
            "pillMoved", true},
        StartCase{"pillPositionOfThree",
            [] {
                // A pillPosition of three numbers leaves pillMoved false.
                put("pillPosition", numbers({1, 20, 30}));
            },
            "pillMoved", false},
        StartCase{"translateTo", [] { put("translateTo", QStringLiteral("en")); }, "translate",
            QStringLiteral("en")},
        StartCase{"detectOff", [] { Prefs::standard().setValue(QStringLiteral("meetingDetect"), false); },
            "detect", false},
        StartCase{"detectOfAnotherKindIsOn",
            [] { Prefs::standard().setValue(QStringLiteral("meetingDetect"), 0); }, "detect", true},
        StartCase{"liveTextOff", [] { put("meetingLiveText", false); }, "liveText", false},
        StartCase{"whisperOn", [] { put("whisperMode", true); }, "whisper", true},
        StartCase{"learnOff", [] { put("learnWords", false); }, "learn", false},
        StartCase{"readScreenOff", [] { put("screenNames", false); }, "readScreen", false},
        StartCase{"localModeOn", [] { put("localTranscription", true); }, "localMode", true},
        StartCase{
            "micUID", [] { put("micUID", QStringLiteral("usb-mic")); }, "micUID", QStringLiteral("usb-mic")},
        StartCase{"trusted", [] { settings_test::sources().trust = true; }, "trusted", true},
        StartCase{"micRefused", [] { settings_test::sources().microphone = false; }, "mic", false},
        StartCase{"screenRefused", [] { settings_test::sources().screenAccess = false; }, "screen", false}),
    [](const auto &info) { return std::string(info.param.name); });

// In a demo run, the standard store's false for meetingDetect is still read. The standard store's
// true for whisperMode is not, so whisper stays off.
TEST(PageStartDemo, TakesEverySettingFromTheDemoSuiteButCallDetection)
{
    Prefs::standard().setValue(QStringLiteral("meetingDetect"), false);
    Prefs::standard().setValue(QStringLiteral("whisperMode"), true);
    // Demo defaults are switched on only after the standard store has been written.
    Prefs::useDemoDefaults();

    hub::SettingsPageState page;

    EXPECT_FALSE(page.detect());
    EXPECT_FALSE(page.whisper());
}

TEST(PageStartInputs, ListsTheInputDevicesWithTheirIdAndName)
{
    // Each device is an id and a display name, and the list keeps their order.
    settings_test::sources().devices = {{QStringLiteral("alsa_input.usb"), QStringLiteral("Micro USB")},
        {QStringLiteral("bluez_input.casque"), QStringLiteral("Casque")}};

    hub::SettingsPageState page;

    ASSERT_EQ(page.inputs().size(), 2);
    // Each entry of inputs is a map with id and name keys.
    const QVariantMap second = page.inputs().at(1).toMap();
    EXPECT_EQ(second.value(QStringLiteral("id")).toString(), QStringLiteral("bluez_input.casque"));
    EXPECT_EQ(second.value(QStringLiteral("name")).toString(), QStringLiteral("Casque"));
}

TEST(PageStartInputs, ReadsTheSettingsOnceWhenMade)
{
    hub::SettingsPageState page;
    // This write comes after the page is made, so whisper keeps the value read at construction.
    Prefs::d().setValue(QStringLiteral("whisperMode"), true);
    EXPECT_FALSE(page.whisper());
}

} // namespace

TEST(PageStartInputs, TheMicrophonesFollowWhenTheServerAnswersAndAGonePageIsLeftAlone)
{
    // deferInputs makes the fake hold the device list back until answerInputs is called, so the
    // answer arrives after the request.
    settings_test::sources().deferInputs = true;
    settings_test::sources().devices = {{QStringLiteral("alsa_input.usb"), QStringLiteral("Micro USB")}};
    {
        hub::SettingsPageState page;
        // The page can be used before the answer arrives, with an empty list.
        EXPECT_TRUE(page.inputs().isEmpty()) << "the page does not wait for the server";
        settings_test::sources().answerInputs();
        ASSERT_EQ(page.inputs().size(), 1);

        settings_test::sources().devices.append(
            {QStringLiteral("bluez_input.casque"), QStringLiteral("Casque")});
        // refresh asks for the devices again. The list only changes when the new answer arrives.
        page.refresh();
        EXPECT_EQ(page.inputs().size(), 1) << "still the old list until the answer";
        settings_test::sources().answerInputs();
        EXPECT_EQ(page.inputs().size(), 2);
        // This request is left pending while the page is destroyed at the end of the block.
        page.refresh();
    }
    // An answer that comes after the page is gone must not reach it.
    settings_test::sources().answerInputs(); // the page is gone: nothing to update, no crash
}
