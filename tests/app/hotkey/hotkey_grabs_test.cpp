// What the listener is told to keep from the applications, as the stored hotkeys change.
#include "hotkey_events.h"

#include "support/printers.h"

#include <QSignalSpy>

using namespace hotkey_events;

namespace {

using platform::KeyGrab;

// The modifier entry fn yields no grab. The Control+K dictation combo, the hands-free mouse button
// and the F6 Enter combo each yield one. The tap records the last set it was sent as two lists:
// key combos and mouse buttons.
TEST_F(HotkeyFixture, CombosAndButtonsAreKeptModifierKeysAreNot)
{
    Prefs::setHotkeys({fn, combo(40, 0x40000 | 0x10000, "⌃ K")});
    Prefs::storeKey(mouse(3, "Souris bouton 4"), QStringLiteral("handsFreeHotkey"));
    Prefs::storeKey(combo(97, 0, "F6"), QStringLiteral("enterHotkey"));
    hotkey->start();
    // Combos come in settings order, the dictation key and then the Enter key. The stored mask
    // 0x40000 | 0x10000 is sent as 0x40000, so the grab holds whatever the Caps Lock state.
    EXPECT_EQ(tap->combos, (QList<KeyGrab>{{40, 0x40000}, {97, 0}})) << "Caps Lock is not part of a grab";
    EXPECT_EQ(tap->buttons, QList<quint16>{3});
}

TEST_F(HotkeyFixture, NothingIsGrabbedBeforeTheListenerRuns)
{
    // With canStart false the listener never runs, so start() must send no grab set at all, not
    // even an empty one.
    tap->canStart = false;
    Prefs::setHotkeys({combo(40, 0x40000, "⌃ K")});
    hotkey->start();
    EXPECT_EQ(tap->grabUpdates, 0);
}

TEST_F(HotkeyFixture, GrabsFollowTheSettingsAtOnce)
{
    hotkey->start();
    EXPECT_TRUE(tap->combos.isEmpty());
    // Each settings change updates the grabs at once, with no event in between. Clearing the
    // translation key empties the list again.
    Prefs::setTranslateHotkey(combo(2, 0x100000, "⌘ D"));
    EXPECT_EQ(tap->combos, (QList<KeyGrab>{{2, 0x100000}}));
    Prefs::setTranslateHotkey(std::nullopt);
    EXPECT_TRUE(tap->combos.isEmpty());
    // Handling an event afterwards must leave grabUpdates unchanged, because the grab set it would
    // compute is the one already sent.
    const int updates = tap->grabUpdates;
    hotkey->handle(keyDown(0));
    EXPECT_EQ(tap->grabUpdates, updates) << "an unchanged set is not sent again";
}

TEST_F(HotkeyFixture, AHotkeyAnotherProgramHoldsIsReported)
{
    const HotkeyDef taken = combo(40, 0x40000, "⌃ K");
    // The tap declines this one grab, as it would if another program held it.
    tap->refuse.combos = {KeyGrab{40, 0x40000}};
    hotkey->start();
    QSignalSpy changed(hotkey.get(), &Hotkey::unavailableChanged);
    // Storing the refused combo lists it in unavailable() and emits one unavailableChanged. fn
    // takes no grab, so it is never listed. Dropping the combo empties the list again.
    Prefs::setHotkeys({fn, taken});
    EXPECT_EQ(hotkey->unavailable(), QList<HotkeyDef>{taken});
    EXPECT_EQ(changed.size(), 1);
    Prefs::setHotkeys({fn});
    EXPECT_TRUE(hotkey->unavailable().isEmpty());
}

} // namespace
