// The three key editors: what each one stores, what each one refuses, and what its buttons
// show.
#include "settings/key_capture.h"
#include "settings/key_editor_button.h"
#include "settings/key_editor_dictation.h"
#include "settings/key_editor_single.h"
#include "settings/key_editor_translate.h"
#include "store/defaults.h"
#include "store/key_label.h"
#include "store/prefs.h"

#include "key_samples.h"
#include "support/printers.h"

#include <gtest/gtest.h>

using namespace key_samples;

namespace {

// Setting names under which the two single-key editors store their key.
const QString handsFree = QStringLiteral("handsFreeHotkey");
const QString enter = QStringLiteral("enterHotkey");

// Dictation list edits: start list, slot, captured key, resulting list.
struct SlotCase {
    const char *what;
    QList<HotkeyDef> start;
    int slot;
    HotkeyDef key;
    QList<HotkeyDef> result;
};

class DictationSlotTest : public ::testing::TestWithParam<SlotCase> { };

TEST_P(DictationSlotTest, PlacesTheCapturedKey)
{
    const SlotCase &c = GetParam();
    Prefs::setHotkeys(c.start);
    HotkeyEditor editor;
    editor.click(c.slot);
    editor.captured(c.slot, c.key);
    EXPECT_EQ(editor.keys(), c.result) << c.what;
    EXPECT_EQ(Prefs::hotkeys(), c.result) << c.what;
    // After a capture no slot is recording any more, shown as -1.
    EXPECT_EQ(editor.recordingSlot(), -1);
}

// A new key replaces the key in its slot, or is appended when the slot is one past the end ([A]
// with C in slot 1 gives [A, C]); a key already in the list is not repeated, so B into slot 0 of
// [A, B] leaves [B] and A into slot 1 of [A] leaves [A].
INSTANTIATE_TEST_SUITE_P(Rules, DictationSlotTest,
    ::testing::Values(SlotCase{"B into slot 0 of [A, B]", {a(), b()}, 0, b(), {b()}},
        SlotCase{"A into slot 1 of [B]", {b()}, 1, a(), {b(), a()}},
        SlotCase{"new C into slot 0 of [A, B]", {a(), b()}, 0, c(), {c(), b()}},
        SlotCase{"new C into slot 1 of [A, B]", {a(), b()}, 1, c(), {a(), c()}},
        SlotCase{"C into slot 1 of [A]", {a()}, 1, c(), {a(), c()}},
        SlotCase{"A into slot 1 of [A]", {a()}, 1, a(), {a()}}));

TEST(HotkeyEditor, SlotsShowLabelsAddAndTheRecordingOne)
{
    Prefs::setHotkeys({a()});
    HotkeyEditor editor;
    // One key gives two slots, the key and an Ajouter slot for a second one, and no cross.
    EXPECT_EQ(editor.slotTexts(), (QStringList{QStringLiteral("Ctrl+A"), QStringLiteral("Ajouter")}));
    EXPECT_EQ(editor.slotTones(), (QStringList{QStringLiteral("ink"), QStringLiteral("soft")}));
    EXPECT_FALSE(editor.showsRemove());
    editor.click(1);
    EXPECT_EQ(
        editor.look(1), (KeyButtonLook{QStringLiteral("Touche ou bouton…"), QStringLiteral("recording")}));
    // Clicking the other slot moves the capture there.
    editor.click(0);
    EXPECT_EQ(editor.recordingSlot(), 0);
    EXPECT_EQ(editor.look(1).text, QStringLiteral("Ajouter"));
    // Clicking the recording slot again cancels.
    editor.click(0);
    EXPECT_EQ(editor.recordingSlot(), -1);
    // Cancelling also withdraws the shared capture, not only the editor's recording slot.
    EXPECT_FALSE(KeyCapture::shared().pending());
}

TEST(HotkeyEditor, TheCrossRemovesTheSecondKeyOnlyAndHidesWhileItRecords)
{
    Prefs::setHotkeys({a(), b()});
    HotkeyEditor editor;
    EXPECT_TRUE(editor.showsRemove());
    editor.click(1);
    EXPECT_FALSE(editor.showsRemove());
    // A second click on the recording slot cancels it before the removal.
    editor.click(1);
    editor.remove();
    EXPECT_EQ(Prefs::hotkeys(), QList<HotkeyDef>{a()});
    EXPECT_FALSE(editor.showsRemove());
}

TEST(HotkeyEditor, ResetIconShowsExactlyWhenTheListIsNotTheDefaultInOrder)
{
    // A list that differs from the built-in one in order shows the reset; reset() writes the
    // built-in list back.
    EXPECT_FALSE(HotkeyEditor().showsReset());
    Prefs::setHotkeys({rightOption(), fn()});
    HotkeyEditor swapped;
    EXPECT_TRUE(swapped.showsReset());
    swapped.reset();
    EXPECT_FALSE(swapped.showsReset());
    EXPECT_EQ(Prefs::hotkeys(), Prefs::builtInHotkeys());
}

TEST(HotkeyEditor, TakingTheTranslateKeyRemovesItButTheTranslateEditorKeepsItsCopy)
{
    Prefs::setTranslateHotkey(c());
    TranslateHotkeyEditor translate;
    HotkeyEditor dictation;
    // Capturing C into dictation slot 1 deletes the stored translate key, as a dictation key
    // cannot also translate; the translate editor built before still shows Ctrl+C.
    dictation.captured(1, c());
    EXPECT_FALSE(Prefs::d().contains(QStringLiteral("translateHotkey")));
    EXPECT_EQ(translate.buttonText(), QStringLiteral("Ctrl+C"));
}

TEST(HotkeyEditor, EscapeChangesNothing)
{
    Prefs::setHotkeys({a(), b()});
    HotkeyEditor editor;
    editor.click(0);
    // An empty capture, as Escape gives, leaves both the list and the slot texts as they were.
    editor.captured(0, std::nullopt);
    EXPECT_EQ(editor.keys(), (QList<HotkeyDef>{a(), b()}));
    EXPECT_EQ(editor.slotTexts(), (QStringList{QStringLiteral("Ctrl+A"), QStringLiteral("Ctrl+B")}));
}

// The hands-free editor against keys in use elsewhere.
struct SingleCase {
    const char *what;
    HotkeyDef key;
    bool refused;
};

class HandsFreeConflictTest : public ::testing::TestWithParam<SingleCase> { };

TEST_P(HandsFreeConflictTest, RefusesKeysInUseExceptItsOwn)
{
    const SingleCase &c = GetParam();
    Prefs::setHotkeys({a(), b()});
    // Qualified because the local c names the test case here.
    Prefs::setTranslateHotkey(key_samples::c());
    Prefs::storeKey(d(), enter);
    // Every other key setting is filled first, and the hands-free editor's own key is fn.
    Prefs::storeKey(fn(), handsFree);
    SingleKeyEditor editor(handsFree);
    editor.click();
    editor.captured(c.key);
    EXPECT_EQ(editor.taken(), c.refused) << c.what;
    // A refused key leaves fn stored and the button reads Déjà prise; an accepted one is stored
    // and shown by its label.
    EXPECT_EQ(Prefs::storedKey(handsFree), c.refused ? fn() : c.key) << c.what;
    EXPECT_EQ(editor.buttonText(), c.refused ? QStringLiteral("Déjà prise") : shownKeyLabel(c.key.label))
        << c.what;
}

// Every key held by another setting is refused; fn, already its own, is accepted again, as is the
// free key e().
INSTANTIATE_TEST_SUITE_P(Keys, HandsFreeConflictTest,
    ::testing::Values(SingleCase{"a dictation key", a(), true},
        SingleCase{"the second dictation key", b(), true}, SingleCase{"the translate key", c(), true},
        SingleCase{"the Enter key", d(), true}, SingleCase{"its own key again", fn(), false},
        SingleCase{"a free key", e(), false}));

TEST(SingleKeyEditor, AKeyInUseIsRefusedEvenWhenNothingIsStored)
{
    Prefs::setHotkeys({a()});
    SingleKeyEditor editor(enter);
    // Calling captured() without a click still runs the check, and a refused key is not written,
    // so the setting stays absent.
    editor.captured(a());
    EXPECT_TRUE(editor.taken());
    EXPECT_FALSE(Prefs::d().contains(enter));
}

TEST(SingleKeyEditor, ButtonGoesThroughItsStates)
{
    SingleKeyEditor editor(enter);
    EXPECT_EQ(editor.look(), (KeyButtonLook{QStringLiteral("Choisir"), QStringLiteral("soft")}));
    EXPECT_FALSE(editor.showsRemove());
    editor.click();
    EXPECT_EQ(editor.buttonTone(), QStringLiteral("recording"));
    EXPECT_TRUE(KeyCapture::shared().pending());
    editor.captured(e());
    EXPECT_EQ(editor.look(), (KeyButtonLook{QStringLiteral("F5"), QStringLiteral("ink")}));
    EXPECT_TRUE(editor.showsRemove());
    // refresh() goes from 1 to 2: the stored key and the removal each raise it, the Escape between
    // them does not.
    EXPECT_EQ(editor.refresh(), 1);
    editor.click();
    EXPECT_FALSE(editor.showsRemove()) << "no cross while recording";
    editor.captured(std::nullopt);
    EXPECT_EQ(editor.buttonText(), QStringLiteral("F5")) << "Escape keeps the key";
    editor.remove();
    EXPECT_FALSE(Prefs::d().contains(enter));
    EXPECT_EQ(editor.buttonText(), QStringLiteral("Choisir"));
    EXPECT_EQ(editor.refresh(), 2);
}

TEST(SingleKeyEditor, AClickAfterARefusalClearsIt)
{
    Prefs::setHotkeys({a()});
    SingleKeyEditor editor(handsFree);
    editor.captured(a());
    ASSERT_TRUE(editor.taken());
    // The click clears the refusal and starts recording, so the button shows the recording prompt
    // instead of Déjà prise.
    editor.click();
    EXPECT_FALSE(editor.taken());
    EXPECT_EQ(editor.buttonText(), QStringLiteral("Touche ou bouton…"));
}

TEST(TranslateHotkeyEditor, RefusesOnlyDictationKeysWithItsTooltip)
{
    Prefs::setHotkeys({a()});
    Prefs::storeKey(b(), handsFree);
    Prefs::storeKey(d(), enter);
    TranslateHotkeyEditor editor;
    EXPECT_EQ(editor.buttonText(), QStringLiteral("Choisir"));
    editor.click();
    // Only dictation keys are refused: the refused key stores nothing and switches the tooltip,
    // which the next click puts back.
    editor.captured(a());
    EXPECT_TRUE(editor.taken());
    EXPECT_EQ(editor.buttonText(), QStringLiteral("Déjà prise"));
    EXPECT_EQ(editor.tooltip(), QStringLiteral("Cette touche sert déjà à la dictée : choisis-en une autre"));
    EXPECT_EQ(Prefs::translateHotkey(), std::nullopt);
    editor.click();
    EXPECT_EQ(editor.tooltip(), QStringLiteral("Clique puis appuie sur la touche voulue (Échap annule)"));
    editor.captured(b());
    EXPECT_EQ(Prefs::translateHotkey(), b()) << "the hands-free key may double as the translate key";
    editor.click();
    editor.captured(d());
    EXPECT_EQ(Prefs::translateHotkey(), d()) << "so may the Enter key";
    editor.remove();
    EXPECT_FALSE(Prefs::d().contains(QStringLiteral("translateHotkey")));
    EXPECT_FALSE(editor.showsRemove());
}

TEST(TranslateHotkeyEditor, TargetsLeaveOutDisabledAndAnUnknownCodeSelectsNothing)
{
    const QVariantList targets = TranslateHotkeyEditor::targets();
    ASSERT_EQ(targets.size(), 10);
    EXPECT_EQ(targets.first().toMap().value(QStringLiteral("label")).toString(), QStringLiteral("Anglais"));
    EXPECT_EQ(targets.last().toMap().value(QStringLiteral("value")).toString(), QStringLiteral("fr"));

    // An unset target reads as en, the first entry; a stored code outside the list selects no
    // entry (-1) rather than falling back to it.
    EXPECT_EQ(TranslateHotkeyEditor().targetIndex(), 0) << "unset reads as en";
    Prefs::d().setValue(QStringLiteral("translateKeyTarget"), QStringLiteral("xx"));
    TranslateHotkeyEditor editor;
    EXPECT_EQ(editor.targetIndex(), -1);
    editor.pickTarget(QStringLiteral("de"));
    // Picking de writes it and moves the selection to its index, 4.
    EXPECT_EQ(editor.targetIndex(), 4);
    EXPECT_EQ(Prefs::d().text(QStringLiteral("translateKeyTarget")), QStringLiteral("de"));
}

} // namespace
