// Normal mode, event by event: what is pressed, released, interrupted or reported, and which
// events the applications must not see.
#include "hotkey_events.h"

#include "platform/injected_keys.h"
#include "support/printers.h"

using namespace hotkey_events;
using Answer = Hotkey::Answer;

namespace {

// Caps Lock's bit in an event's flags. The table expects it to be ignored when a combo's modifiers
// are compared, and not to count as a modifier change while a modifier hotkey is held.
constexpr quint64 caps = 0x10000;

const HotkeyDef controlK = combo(40, control, "⌃ K");
const HotkeyDef f6 = combo(97, 0, "F6");
// 0x2000 is the flag the modifier table gives key code 62, so this entry's events below carry
// control | 0x2000.
const HotkeyDef rightControl = mod(62, 0x2000, "⌃ droite");
// Stored button 3, labelled as the fourth button.
const HotkeyDef button4 = mouse(3, "Souris bouton 4");

struct Keys {
    // Every setting defaults to empty, so Keys() stands for the stored fn and right Alt dictation
    // keys and no other hotkey.
    Keys(std::optional<QList<HotkeyDef>> dictation = std::nullopt,
        std::optional<HotkeyDef> translate = std::nullopt, std::optional<HotkeyDef> handsFree = std::nullopt,
        std::optional<HotkeyDef> enter = std::nullopt)
        : dictation(std::move(dictation))
        , translate(std::move(translate))
        , handsFree(std::move(handsFree))
        , enter(std::move(enter))
    {
    }
    // std::nullopt here does not mean no dictation keys: the test then stores fn and rightOption.
    std::optional<QList<HotkeyDef>> dictation; // none: fn and right Alt, stored
    std::optional<HotkeyDef> translate;
    std::optional<HotkeyDef> handsFree;
    std::optional<HotkeyDef> enter;
};

// One row of the table: a name for failure messages, the settings to store, the events in order
// each with the answer it must get, and the callback names expected once they have run.
struct Case {
    const char *what;
    Keys keys;
    std::vector<Step> steps;
    QStringList reports;
};

// Parameterised over Case, so each row starts from a fresh fixture with its own settings.
class NormalModeTest : public HotkeyFixture, public ::testing::WithParamInterface<Case> { };

TEST_P(NormalModeTest, FollowsTheEvents)
{
    const Case &c = GetParam();
    // A user's stored keys stay as stored, whatever the built-in key.
    Prefs::setHotkeys(c.keys.dictation.value_or(QList<HotkeyDef>{fn, rightOption}));
    Prefs::setTranslateHotkey(c.keys.translate);
    Prefs::storeKey(c.keys.handsFree, QStringLiteral("handsFreeHotkey"));
    Prefs::storeKey(c.keys.enter, QStringLiteral("enterHotkey"));
    // Each answer is checked as its event is handled. The case name and event index locate a
    // failing step.
    for (size_t i = 0; i < c.steps.size(); ++i)
        EXPECT_EQ(hotkey->handle(c.steps[i].event), c.steps[i].answer) << c.what << ", event " << i;
    // Handling only queues the callbacks. Right after the last event nothing has been recorded
    // yet, and reported() then gives the whole list.
    EXPECT_TRUE(reports.isEmpty()) << c.what << ": callbacks run after the event, not inside it";
    EXPECT_EQ(reported(), c.reports) << c.what;
}

// The most frequent expectation: a press and later its release, with no interrupt in between.
const QStringList pressRelease{QStringLiteral("press"), QStringLiteral("release")};

// Every modifier event below passes, and combo, Enter and mouse hotkeys are swallowed on down,
// repeat and up. A held modifier hotkey is interrupted by a typed key, a click or another modifier
// change, and then reports no release. Left Alt interrupts too: it shares the option bit, but its
// own bit 0x20 differs from right Alt's 0x40. Caps Lock alone does not interrupt. A combo needs
// exactly its modifiers, Caps Lock aside. When one key is stored under several settings, dictation
// wins, and within one list the first matching entry wins.
INSTANTIATE_TEST_SUITE_P(Table, NormalModeTest,
    ::testing::Values(
        Case{"fn held and let go", Keys(),
            {{flagsChanged(63, 0x800000), Answer::Pass}, {flagsChanged(63, 0), Answer::Pass}}, pressRelease},
        Case{"right Alt held while typing a letter", Keys(),
            {{flagsChanged(61, option | 0x40), Answer::Pass}, {keyDown(0, option | 0x40), Answer::Pass},
                {keyUp(0, option | 0x40), Answer::Pass}, {flagsChanged(61, 0), Answer::Pass}},
            {QStringLiteral("press"), QStringLiteral("interrupt")}},
        Case{"another modifier while right Alt is held", Keys(),
            {{flagsChanged(61, option | 0x40), Answer::Pass},
                {flagsChanged(56, option | 0x40 | shift | 0x2), Answer::Pass}},
            {QStringLiteral("press"), QStringLiteral("interrupt")}},
        Case{"left Alt while right Alt is held: its own flag is not the held key's", Keys(),
            {{flagsChanged(61, option | 0x40), Answer::Pass},
                {flagsChanged(58, option | 0x40 | 0x20), Answer::Pass}},
            {QStringLiteral("press"), QStringLiteral("interrupt")}},
        Case{"Shift while fn is held interrupts", Keys(),
            {{flagsChanged(63, 0x800000), Answer::Pass},
                {flagsChanged(56, 0x800000 | shift | 0x2), Answer::Pass}},
            {QStringLiteral("press"), QStringLiteral("interrupt")}},
        Case{"Caps Lock while fn is held does not", Keys(),
            {{flagsChanged(63, 0x800000), Answer::Pass}, {flagsChanged(57, 0x800000 | caps), Answer::Pass},
                {flagsChanged(63, caps), Answer::Pass}},
            pressRelease},
        Case{"a modifier that is no hotkey", Keys(), {{flagsChanged(58, option | 0x20), Answer::Pass}}, {}},
        Case{"combo with exactly its modifiers, repeats and release", Keys(QList<HotkeyDef>{controlK}),
            {{flagsChanged(59, control | 0x1), Answer::Pass}, {keyDown(40, control | 0x1), Answer::Swallow},
                {keyDown(40, control | 0x1, true), Answer::Swallow},
                {keyDown(0, control | 0x1), Answer::Pass}, {keyUp(0, control | 0x1), Answer::Pass},
                {keyUp(40, control | 0x1), Answer::Swallow}},
            pressRelease},
        Case{"combo with one more modifier passes", Keys(QList<HotkeyDef>{controlK}),
            {{keyDown(40, control | shift), Answer::Pass}, {keyUp(40, control | shift), Answer::Pass}}, {}},
        Case{"combo with Caps Lock on still matches", Keys(QList<HotkeyDef>{controlK}),
            {{keyDown(40, control | caps), Answer::Swallow}, {keyUp(40, caps), Answer::Swallow}},
            pressRelease},
        Case{"combo repeat with nothing held is swallowed without a press", Keys(QList<HotkeyDef>{controlK}),
            {{keyDown(40, control, true), Answer::Swallow}}, {}},
        Case{"the same key without its modifier passes", Keys(QList<HotkeyDef>{controlK}),
            {{keyDown(40), Answer::Pass}}, {}},
        Case{"a held combo ignores modifier changes", Keys(QList<HotkeyDef>{controlK}),
            {{keyDown(40, control), Answer::Swallow}, {flagsChanged(56, control | shift | 0x2), Answer::Pass},
                {keyUp(40, control | shift), Answer::Swallow}},
            pressRelease},
        Case{"hands-free key reports only itself", Keys(std::nullopt, std::nullopt, rightControl),
            {{flagsChanged(62, control | 0x2000), Answer::Pass}, {keyDown(0, control | 0x2000), Answer::Pass},
                {flagsChanged(62, 0), Answer::Pass}},
            {QStringLiteral("handsFree")}},
        Case{"Enter key types one Return and reports nothing else",
            Keys(std::nullopt, std::nullopt, std::nullopt, f6),
            {{keyDown(97), Answer::Swallow}, {keyDown(97, 0, true), Answer::Swallow},
                {keyUp(97), Answer::Swallow}},
            {QStringLiteral("return")}},
        Case{"mouse hotkey: press and release kept, other buttons pass", Keys(QList<HotkeyDef>{button4}),
            {{mouseDown(3), Answer::Swallow}, {mouseDown(4), Answer::Pass}, {mouseUp(4), Answer::Pass},
                {mouseUp(3), Answer::Swallow}},
            pressRelease},
        Case{"mouse hotkey while a key is held: kept, nothing pressed", Keys(QList<HotkeyDef>{fn, button4}),
            {{flagsChanged(63, 0x800000), Answer::Pass}, {mouseDown(3), Answer::Swallow},
                {mouseUp(3), Answer::Swallow}, {flagsChanged(63, 0), Answer::Pass}},
            pressRelease},
        Case{"a click or scroll step while right Alt is held interrupts and passes", Keys(),
            {{flagsChanged(61, option | 0x40), Answer::Pass}, {buttonDown(option | 0x40), Answer::Pass},
                {flagsChanged(61, 0), Answer::Pass}},
            {QStringLiteral("press"), QStringLiteral("interrupt")}},
        Case{"a click with nothing held passes and reports nothing", Keys(), {{buttonDown(), Answer::Pass}},
            {}},
        Case{"a click while a combo is held changes nothing", Keys(QList<HotkeyDef>{controlK}),
            {{keyDown(40, control), Answer::Swallow}, {buttonDown(control), Answer::Pass},
                {keyUp(40, control), Answer::Swallow}},
            pressRelease},
        Case{"a wheel click with no mouse hotkey passes", Keys(),
            {{mouseDown(2), Answer::Pass}, {mouseUp(2), Answer::Pass}}, {}},
        Case{"translation key", Keys(std::nullopt, controlK),
            {{keyDown(40, control), Answer::Swallow}, {keyUp(40, control), Answer::Swallow}},
            {QStringLiteral("press(translate)"), QStringLiteral("release")}},
        Case{"a key both dictation and translation dictates", Keys(QList<HotkeyDef>{controlK}, controlK),
            {{keyDown(40, control), Answer::Swallow}}, {QStringLiteral("press")}},
        Case{"a key both dictation and hands-free dictates",
            Keys(QList<HotkeyDef>{controlK}, std::nullopt, controlK),
            {{keyDown(40, control), Answer::Swallow}}, {QStringLiteral("press")}},
        Case{"a label that differs makes another hotkey",
            Keys(QList<HotkeyDef>{controlK}, std::nullopt, combo(40, control, "autre")),
            {{keyDown(40, control), Answer::Swallow}}, {QStringLiteral("press")}},
        Case{"the first matching entry wins",
            Keys(QList<HotkeyDef>{fn, rightOption}, std::nullopt, mod(61, 0x40, "autre")),
            {{flagsChanged(61, option | 0x40), Answer::Pass}, {flagsChanged(61, 0), Answer::Pass}},
            pressRelease},
        Case{"a press after a one-shot key reports again", Keys(std::nullopt, std::nullopt, rightControl),
            {{flagsChanged(62, control | 0x2000), Answer::Pass}, {flagsChanged(62, 0), Answer::Pass},
                {flagsChanged(61, option | 0x40), Answer::Pass}, {keyDown(0, option | 0x40), Answer::Pass}},
            {QStringLiteral("handsFree"), QStringLiteral("press"), QStringLiteral("interrupt")}}));

// keys() lists the dictation keys first, then translation, then Enter, whatever the order they
// were stored in. Hands-free, left unset here, would come before Enter.
TEST_F(HotkeyFixture, KeysAreTheDictationKeysThenTranslationHandsFreeAndEnter)
{
    Prefs::setHotkeys({combo(40, control, "a")});
    Prefs::storeKey(combo(1, control, "e"), QStringLiteral("enterHotkey"));
    Prefs::setTranslateHotkey(combo(2, control, "t"));
    EXPECT_EQ(Hotkey::keys(),
        (QList<HotkeyDef>{combo(40, control, "a"), combo(2, control, "t"), combo(1, control, "e")}));
}

// With no dictation key stored, the built-in one is right Control alone, so fn and right Alt
// report nothing. onPress receives the entry it matched, which the fixture keeps in pressed.
TEST_F(HotkeyFixture, TheBuiltInKeyIsRightControlAloneAndEachPressSaysWhichKey)
{
    // Before anything is stored, the dictation setting already reads as the built-in right Control
    // entry.
    EXPECT_EQ(Prefs::hotkeys(), QList<HotkeyDef>{rightControl});
    EXPECT_EQ(hotkey->handle(flagsChanged(63, 0x800000)), Answer::Pass);
    EXPECT_EQ(hotkey->handle(flagsChanged(63, 0)), Answer::Pass);
    EXPECT_EQ(hotkey->handle(flagsChanged(61, option | 0x40)), Answer::Pass);
    EXPECT_EQ(hotkey->handle(flagsChanged(61, 0)), Answer::Pass);
    EXPECT_TRUE(reported().isEmpty()) << "neither fn nor right Alt is a built-in key";
    hotkey->handle(flagsChanged(62, control | 0x2000));
    hotkey->handle(flagsChanged(62, 0));
    // A new key stored between presses replaces the built-in one at the next event, with no
    // restart.
    Prefs::setHotkeys({controlK});
    hotkey->handle(keyDown(40, control));
    hotkey->handle(keyUp(40, control));
    EXPECT_EQ(reported(),
        (QStringList{QStringLiteral("press"), QStringLiteral("release"), QStringLiteral("press"),
            QStringLiteral("release")}));
    // One entry per press, in order: the built-in key, then the stored combo.
    EXPECT_EQ(pressed, (QList<HotkeyDef>{rightControl, controlK}));
}

// The key sender must never let go of the dictation key behind the user's back: it is kept
// from its press to its release, through a chord too.
TEST_F(HotkeyFixture, AHeldDictationModifierIsKeptHeldUntilItsRelease)
{
    // Only right Alt dictates here, so it is the one key the injected-key sender must keep down.
    Prefs::setHotkeys({rightOption});
    platform::InjectedKeys &injected = platform::InjectedKeys::shared();
    // These are X key codes. keptHeld is asked by X code, not by the stored codes 61 and 58, so
    // each event carries its X code in nativeCode.
    constexpr quint32 xRightAlt = 108, xLeftAlt = 64;
    TapEvent down = flagsChanged(61, option | 0x40);
    down.nativeCode = xRightAlt;
    hotkey->handle(down);
    // The press alone marks the key as kept held, before any key is typed.
    EXPECT_TRUE(injected.keptHeld(xRightAlt));
    hotkey->handle(keyDown(0, option | 0x40));
    EXPECT_TRUE(injected.keptHeld(xRightAlt)) << "a chord leaves the key down";
    TapEvent other = flagsChanged(58, option | 0x40 | 0x20);
    other.nativeCode = xLeftAlt;
    // Left Alt interrupts the dictation but is not kept held itself.
    hotkey->handle(other);
    EXPECT_FALSE(injected.keptHeld(xLeftAlt)) << "only the dictation key is kept";
    TapEvent up = flagsChanged(61, 0);
    up.nativeCode = xRightAlt;
    // Only the dictation key's own release, matched by its X code, clears the mark.
    hotkey->handle(up);
    EXPECT_FALSE(injected.keptHeld(xRightAlt));
}

// The settings are read at each event. The same Control+K passes while no combo is stored, then is
// swallowed and reported as a press right after it is stored.
TEST_F(HotkeyFixture, ASettingChangedActsFromTheNextEvent)
{
    // The built-in right Control is a modifier entry, so this combo matches nothing and reports
    // nothing.
    EXPECT_EQ(hotkey->handle(keyDown(40, control)), Answer::Pass);
    Prefs::setHotkeys({controlK});
    EXPECT_EQ(hotkey->handle(keyDown(40, control)), Answer::Swallow);
    EXPECT_EQ(reported(), QStringList{QStringLiteral("press")});
}

} // namespace
