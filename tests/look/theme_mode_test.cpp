/*
 * Checks how Theme reads the stored "appearance" text into a mode, what it writes back and which
 * signals it sends. Under Auto it follows a desktop colour preference, while Day and Night ignore
 * the desktop. A preview mode set on top wins over the stored one, and the frozen flag is only
 * stored and announced. Tests that drive the desktop install their own fake and keep a reference
 * so they can change its preference later.
 */
#include "look/theme.h"
#include "store/defaults.h"
#include "store/prefs.h"

#include "fakes/fake_desktop_color_scheme.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using look::Theme;
using Mode = look::Theme::Mode;
using Preference = platform::DesktopColorScheme::Preference;

namespace {

// Hands the fake to Theme but returns a reference to it, so the test can call set() later while
// Theme still holds it.
fakes::FakeDesktopColorScheme &installDesktop(Preference preference)
{
    auto desktop = std::make_unique<fakes::FakeDesktopColorScheme>(preference);
    auto &ref = *desktop;
    Theme::installDesktop(std::move(desktop));
    return ref;
}

void storeAppearance(const QVariant &value)
{
    Prefs::d().setValue(QStringLiteral("appearance"), value);
}

} // namespace

TEST(ThemeMode, NothingStoredIsAutoAndForcesNoAppearance)
{
    EXPECT_EQ(Theme::mode(), Mode::Auto);
    // With nothing stored the mode is Auto, and windowAppearance gives no value instead of forcing
    // light or dark.
    EXPECT_EQ(Theme::windowAppearance(), std::nullopt);
}

struct StoredCase {
    QVariant stored;
    Mode expected;
};

class ThemeStoredMode : public ::testing::TestWithParam<StoredCase> { };

TEST_P(ThemeStoredMode, ReadsTheStoredText)
{
    storeAppearance(GetParam().stored);
    EXPECT_EQ(Theme::mode(), GetParam().expected);
}

// Only the exact lowercase texts map to a mode; "Night", unknown text and empty text all fall back
// to Auto.
INSTANTIATE_TEST_SUITE_P(Texts, ThemeStoredMode,
    ::testing::Values(StoredCase{QStringLiteral("night"), Mode::Night},
        StoredCase{QStringLiteral("day"), Mode::Day}, StoredCase{QStringLiteral("auto"), Mode::Auto},
        StoredCase{QStringLiteral("Night"), Mode::Auto}, StoredCase{QStringLiteral("sombre"), Mode::Auto},
        StoredCase{QString(), Mode::Auto},
        // A value of another kind counts as absent.
        StoredCase{true, Mode::Auto}, StoredCase{1, Mode::Auto}));

TEST(ThemeMode, RawValuesRoundTripAndOtherTextsAreNoMode)
{
    for (Mode mode : {Mode::Night, Mode::Day, Mode::Auto})
        EXPECT_EQ(Theme::fromRawValue(Theme::rawValue(mode)), mode);
    EXPECT_EQ(Theme::rawValue(Mode::Auto), QStringLiteral("auto"));
    // fromRawValue compares case by case, so "DAY" gives no mode.
    EXPECT_EQ(Theme::fromRawValue(QStringLiteral("DAY")), std::nullopt);
}

TEST(ThemeMode, WritingDayStoresItAppliesLightAndNotifiesOnce)
{
    storeAppearance(QStringLiteral("night"));
    Theme::applyAppearance();
    ASSERT_TRUE(Theme::appDark());
    QSignalSpy changed(&Theme::shared(), &Theme::changed);
    QSignalSpy appearance(&Theme::shared(), &Theme::appearanceChanged);

    Theme::setMode(Mode::Day);

    // The mode is stored as its text, which both value() and text() return.
    EXPECT_EQ(Prefs::d().value(QStringLiteral("appearance")), QVariant(QStringLiteral("day")));
    EXPECT_EQ(Prefs::d().text(QStringLiteral("appearance")), QStringLiteral("day"));
    EXPECT_EQ(Theme::windowAppearance(), false);
    EXPECT_FALSE(Theme::appDark());
    EXPECT_EQ(changed.count(), 1);
    // A single setMode sends one changed and one appearanceChanged, even though both the stored
    // mode and the look changed.
    EXPECT_EQ(appearance.count(), 1);
}

TEST(ThemeMode, WritingTheSameModeStillNotifies)
{
    Theme::setMode(Mode::Night);
    QSignalSpy changed(&Theme::shared(), &Theme::changed);
    Theme::setMode(Mode::Night);
    EXPECT_EQ(changed.count(), 1);
}

TEST(ThemeMode, PreviewModeWinsOverTheStoredOneAndSurvivesWrites)
{
    storeAppearance(QStringLiteral("day"));
    Theme::setPreviewMode(Mode::Night);
    EXPECT_EQ(Theme::mode(), Mode::Night);
    EXPECT_TRUE(Theme::isDark());
    EXPECT_TRUE(Theme::appDark());

    Theme::setMode(Mode::Auto);
    EXPECT_EQ(Prefs::d().text(QStringLiteral("appearance")), QStringLiteral("auto"));
    // The write reaches the store, but mode() still reports the preview.
    EXPECT_EQ(Theme::mode(), Mode::Night);
    EXPECT_EQ(Theme::previewMode(), Mode::Night);
    EXPECT_TRUE(Theme::appDark());
}

TEST(ThemeMode, AutoFollowsTheDesktopAndItsChanges)
{
    auto &desktop = installDesktop(Preference::Light);
    Theme::setMode(Mode::Auto);
    EXPECT_FALSE(Theme::appDark());
    EXPECT_FALSE(Theme::isDark());

    QSignalSpy appearance(&Theme::shared(), &Theme::appearanceChanged);
    QSignalSpy changed(&Theme::shared(), &Theme::changed);
    desktop.set(Preference::Dark);
    EXPECT_TRUE(Theme::appDark());
    EXPECT_TRUE(Theme::isDark());
    // A desktop change under Auto changes the look and sends appearanceChanged only.
    EXPECT_EQ(appearance.count(), 1);
    // The stored mode did not change: no "ParlioThemeChanged".
    EXPECT_EQ(changed.count(), 0);

    desktop.set(Preference::None);
    // A desktop with no preference draws light under Auto.
    EXPECT_FALSE(Theme::appDark());
}

TEST(ThemeMode, AForcedModeIgnoresTheDesktop)
{
    auto &desktop = installDesktop(Preference::Dark);
    Theme::setMode(Mode::Day);
    desktop.set(Preference::Dark);
    EXPECT_FALSE(Theme::appDark());
    EXPECT_FALSE(Theme::isDark());
}

TEST(ThemeMode, FrozenIsAPlainFlagWithANotification)
{
    EXPECT_FALSE(Theme::frozen());
    QSignalSpy spy(&Theme::shared(), &Theme::frozenChanged);
    Theme::setFrozen(true);
    EXPECT_TRUE(Theme::frozen());
    EXPECT_EQ(spy.count(), 1);
}
