// The shortcuts section: its starting state, the spoken-Enter switch and the reset.
#include "settings/key_editor_dictation.h"
#include "settings/key_editor_single.h"
#include "settings/key_editor_translate.h"
#include "settings/shortcuts_pane.h"
#include "store/defaults.h"
#include "store/prefs.h"

#include "key_samples.h"
#include "support/printers.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace key_samples;

namespace {

// With an empty store, the spoken-Enter switch is off, the version is 0, the dictation editor
// shows right Ctrl plus an add slot, and the other three editors show "Choisir".
TEST(ShortcutsPane, WithNothingStoredShowsTheDefaults)
{
    ShortcutsPane pane;
    EXPECT_FALSE(pane.pressEnter());
    EXPECT_EQ(pane.version(), 0);
    EXPECT_EQ(
        HotkeyEditor().slotTexts(), (QStringList{QStringLiteral("Ctrl droite"), QStringLiteral("Ajouter")}));
    EXPECT_EQ(SingleKeyEditor(QStringLiteral("handsFreeHotkey")).buttonText(), QStringLiteral("Choisir"));
    EXPECT_EQ(SingleKeyEditor(QStringLiteral("enterHotkey")).buttonText(), QStringLiteral("Choisir"));
    TranslateHotkeyEditor translate;
    EXPECT_EQ(translate.buttonText(), QStringLiteral("Choisir"));
    EXPECT_EQ(TranslateHotkeyEditor::targets()
                  .value(translate.targetIndex())
                  .toMap()
                  .value(QStringLiteral("label")),
        QStringLiteral("Anglais"));
}

TEST(ShortcutsPane, SwitchStoresTheSpokenEnterSetting)
{
    // The setting is stored before the pane is built, so the pane picks it up when it is
    // constructed.
    Prefs::d().setValue(QStringLiteral("pressEnterCommand"), true);
    ShortcutsPane pane;
    EXPECT_TRUE(pane.pressEnter());
    // The toggle flips the pane's value and also writes it back, as the check on the store shows.
    pane.togglePressEnter();
    EXPECT_FALSE(pane.pressEnter());
    EXPECT_EQ(Prefs::d().boolean(QStringLiteral("pressEnterCommand")), false);
}

TEST(ShortcutsPane, ResetRestoresTheKeysAndKeepsTargetAndSwitch)
{
    // Every key, the translate target and the switch are set away from their defaults, so the
    // reset has something to undo.
    Prefs::setHotkeys({a(), b()});
    Prefs::storeKey(c(), QStringLiteral("handsFreeHotkey"));
    Prefs::storeKey(d(), QStringLiteral("enterHotkey"));
    Prefs::setTranslateHotkey(e());
    Prefs::d().setValue(QStringLiteral("translateKeyTarget"), QStringLiteral("de"));
    Prefs::d().setValue(QStringLiteral("pressEnterCommand"), true);
    ShortcutsPane pane;
    // The spy is attached before the reset, so it counts only the signal that reset sends.
    QSignalSpy rebuilt(&pane, &ShortcutsPane::versionChanged);

    pane.reset();

    // Dictation keys return to right Ctrl alone, while the other three keys are removed from the
    // store, not written with default values.
    EXPECT_EQ(Prefs::hotkeys(), QList<HotkeyDef>{rightControl()});
    for (const char *key : {"handsFreeHotkey", "enterHotkey", "translateHotkey"})
        EXPECT_FALSE(Prefs::d().contains(QString::fromLatin1(key))) << key;
    EXPECT_EQ(Prefs::d().text(QStringLiteral("translateKeyTarget")), QStringLiteral("de"));
    EXPECT_TRUE(pane.pressEnter());
    EXPECT_EQ(Prefs::d().boolean(QStringLiteral("pressEnterCommand")), true);
    // One reset raises the version by exactly one and emits versionChanged once.
    EXPECT_EQ(pane.version(), 1);
    EXPECT_EQ(rebuilt.count(), 1);
}

// Even with nothing to undo, each reset raises the version (two resets give 2) and writes the
// hotkeys key explicitly, equal to the built-in list.
TEST(ShortcutsPane, ResetAtTheDefaultsStillRebuildsTheEditors)
{
    ShortcutsPane pane;
    pane.reset();
    pane.reset();
    EXPECT_EQ(pane.version(), 2);
    EXPECT_TRUE(Prefs::d().contains(QStringLiteral("hotkeys")));
    EXPECT_EQ(Prefs::hotkeys(), Prefs::builtInHotkeys());
}

} // namespace
