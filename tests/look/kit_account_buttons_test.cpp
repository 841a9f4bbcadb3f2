/*
 * Tests the account row's sound and theme buttons as real QML items, with a fake sound output
 * recording what it is asked to play. The sound button toggles the "interfaceSounds" preference
 * and ticks only when turning sounds back on. The theme button stores the next mode of the Night →
 * Auto → Day cycle in "appearance", ticks, and takes its icon and spoken help from ThemeCycle. The
 * buttons are checked after clicks and after changes made through Theme, and the cycle table is
 * also checked on its own.
 */
#include "kit_test_support.h"

#include "fakes/fake_sound_output.h"
#include "look/kit_theme_cycle.h"
#include "look/sounds.h"
#include "look/theme.h"
#include "store/defaults.h"
#include "store/prefs.h"

using kit_test::announced;

namespace {

using look::Theme;

// The sound and theme buttons of the account row, on real QML items, with a
// sound output that records what it is asked to play.
class KitAccountButtons : public kit_test::KitView {
protected:
    KitAccountButtons()
    {
        // The fixture keeps the log through a shared pointer, because install takes ownership of
        // the output itself.
        auto output = std::make_unique<fakes::FakeSoundOutput>();
        sounds = output->log();
        platform::SoundOutput::install(std::move(output));
    }

    // Counts the "tick:play" entries in the log.
    int ticksPlayed() const { return int(sounds->calls.count(QStringLiteral("tick:play"))); }

    std::shared_ptr<fakes::FakeSoundOutput::Log> sounds;
};

TEST_F(KitAccountButtons, SoundButtonTurnsSoundsOffSilentlyAndBackOnWithATick)
{
    QQuickItem *button = load("SoundButton {}");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->property("icon").toString(), QStringLiteral("speaker.wave.2"));
    EXPECT_EQ(announced(button).name, QStringLiteral("Sons activés. Clique pour les couper"));

    renderer.click(button);
    // Turning sounds off plays nothing and makes no sound on the output.
    EXPECT_EQ(Prefs::d().boolean(QStringLiteral("interfaceSounds")), false);
    EXPECT_EQ(ticksPlayed(), 0);
    EXPECT_TRUE(sounds->made.isEmpty());
    EXPECT_EQ(button->property("icon").toString(), QStringLiteral("speaker.slash"));
    EXPECT_EQ(announced(button).name, QStringLiteral("Sons coupés. Clique pour les remettre"));

    renderer.click(button);
    EXPECT_EQ(Prefs::d().boolean(QStringLiteral("interfaceSounds")), true);
    // Turning sounds back on plays exactly one tick.
    EXPECT_EQ(ticksPlayed(), 1);
    EXPECT_EQ(button->property("icon").toString(), QStringLiteral("speaker.wave.2"));
}

TEST_F(KitAccountButtons, SoundButtonKeepsTheCopyTakenWhenItWasMade)
{
    Prefs::d().setValue(QStringLiteral("interfaceSounds"), false);
    QQuickItem *button = load("SoundButton {}");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->property("icon").toString(), QStringLiteral("speaker.slash"));
    Prefs::d().setValue(QStringLiteral("interfaceSounds"), true);
    // The button reads the preference once when created, so a later change to the preference
    // leaves its icon as it was.
    EXPECT_EQ(button->property("icon").toString(), QStringLiteral("speaker.slash"));
    // Its own copy said off, so a click turns sounds on (and ticks).
    renderer.click(button);
    EXPECT_EQ(Prefs::d().boolean(QStringLiteral("interfaceSounds")), true);
    EXPECT_EQ(ticksPlayed(), 1);
}

// One row per mode: its icon symbol, its spoken help and the mode a click moves to.
struct ThemeRow {
    Theme::Mode mode;
    const char *symbol;
    const char *help;
    Theme::Mode next;
};

// The rows form the cycle Night → Auto → Day → Night.
const ThemeRow kThemeRows[] = {
    {Theme::Mode::Night, "moon", "Thème : Sombre. Clique pour passer en Auto.", Theme::Mode::Auto},
    {Theme::Mode::Day, "sun.max", "Thème : Clair. Clique pour passer en Sombre.", Theme::Mode::Night},
    {Theme::Mode::Auto, "circle.lefthalf.filled", "Thème : Auto. Clique pour passer en Clair.",
        Theme::Mode::Day},
};

TEST(ThemeCycleTable, EachModeHasItsSymbolTextAndSuccessor)
{
    for (const ThemeRow &row : kThemeRows) {
        EXPECT_EQ(look::ThemeCycle::symbolFor(row.mode), QString::fromUtf8(row.symbol));
        EXPECT_EQ(look::ThemeCycle::helpFor(row.mode), QString::fromUtf8(row.help));
        EXPECT_EQ(look::ThemeCycle::next(row.mode), row.next);
    }
}

TEST_F(KitAccountButtons, ThemeButtonTicksStoresTheNextModeAndShowsItAfterTheNotification)
{
    Prefs::d().setValue(QStringLiteral("appearance"), QStringLiteral("night"));
    QQuickItem *button = load("ThemeButton {}");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->property("icon").toString(), QStringLiteral("moon"));
    EXPECT_EQ(announced(button).name, QStringLiteral("Thème : Sombre. Clique pour passer en Auto."));

    int notifications = 0;
    QObject receiver; // ends the connection with the test
    QObject::connect(&Theme::shared(), &Theme::changed, &receiver, [&] { ++notifications; });
    renderer.click(button);
    EXPECT_EQ(ticksPlayed(), 1);
    EXPECT_EQ(Prefs::d().text(QStringLiteral("appearance")), QStringLiteral("auto"));
    // Exactly one Theme::changed notification per click, and the new icon and help text are
    // checked only after it.
    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(button->property("icon").toString(), QStringLiteral("circle.lefthalf.filled"));
    EXPECT_EQ(announced(button).name, QStringLiteral("Thème : Auto. Clique pour passer en Clair."));
}

TEST_F(KitAccountButtons, ThemeButtonFollowsAChangeMadeElsewhere)
{
    Prefs::d().setValue(QStringLiteral("appearance"), QStringLiteral("night"));
    QQuickItem *button = load("ThemeButton {}");
    ASSERT_TRUE(button);
    // Unlike the sound button, this button follows the shared theme, and a change made elsewhere
    // updates it without a tick.
    Theme::setMode(Theme::Mode::Day);
    EXPECT_EQ(button->property("icon").toString(), QStringLiteral("sun.max"));
    EXPECT_EQ(announced(button).name, QStringLiteral("Thème : Clair. Clique pour passer en Sombre."));
    EXPECT_EQ(ticksPlayed(), 0);
}

TEST_F(KitAccountButtons, ThemeButtonStartsFromThePreviewModeWhenOneIsSet)
{
    Prefs::d().setValue(QStringLiteral("appearance"), QStringLiteral("day"));
    // A preview mode, when set, wins over the stored "day" for the starting icon.
    Theme::setPreviewMode(Theme::Mode::Night);
    QQuickItem *button = load("ThemeButton {}");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->property("icon").toString(), QStringLiteral("moon"));
}

} // namespace
