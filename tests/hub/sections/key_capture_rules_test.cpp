// What a capture makes of the keys pressed in the window: lone modifiers on their release,
// combos with a modifier or a function key, extra mouse buttons, Escape, and what it waits
// past.
#include "hub/key_capture_rules.h"

#include "support/printers.h"

#include <gtest/gtest.h>

using key_capture::CaptureReader;
using Step = CaptureReader::Step;

namespace {

// One event of a sequence: a press (with the modifiers then held), a release, or a button.
struct Event {
    // Kind picks which CaptureReader method the loop calls: for Press and Release, code is passed
    // as the key code, and for Mouse it is cast back to a Qt::MouseButton.
    enum Kind { Press, Release, Mouse } kind;
    quint32 code = 0; // X key code, or the Qt mouse button
    Qt::KeyboardModifiers modifiers = {};
};

// The modifiers are the ones reported with this press. A combo case passes them on its second
// press, as "Ctrl+K" does: it presses 37 alone, then presses 45 with Qt::ControlModifier.
Event press(quint32 code, Qt::KeyboardModifiers modifiers = {}) { return {Event::Press, code, modifiers}; }
Event release(quint32 code) { return {Event::Release, code, {}}; }
// The button's enum value goes into the code field, so one Event type can carry all three kinds.
Event button(Qt::MouseButton b) { return {Event::Mouse, quint32(b), {}}; }

struct CaptureCase {
    const char *what;
    std::vector<Event> events;
    // Every event before the last must give Step::Wait. Only the last event is checked against
    // step and key.
    Step step;                     // the outcome of the last event
    // std::nullopt wherever the reader hands back no key, which every Wait and Escape case
    // expects.
    std::optional<HotkeyDef> key;
};

class CaptureRulesTest : public ::testing::TestWithParam<CaptureCase> {};

TEST_P(CaptureRulesTest, ReadsTheSequence)
{
    const CaptureCase &c = GetParam();
    // Each case gets a fresh reader, so a modifier held in one case cannot carry into the next.
    CaptureReader reader;
    CaptureReader::Outcome outcome;
    for (size_t i = 0; i < c.events.size(); ++i) {
        const Event &event = c.events[i];
        switch (event.kind) {
        case Event::Press: outcome = reader.press(event.code, event.modifiers); break;
        case Event::Release: outcome = reader.release(event.code); break;
        case Event::Mouse: outcome = reader.mouse(Qt::MouseButton(event.code)); break;
        }
        // The ASSERT stops the case at the first outcome that is not Wait. A sequence that yields
        // a key or Escape too soon fails with that event's index, and no later outcome is
        // compared.
        if (i + 1 < c.events.size()) {
            ASSERT_EQ(outcome.step, Step::Wait) << c.what << ": ended early at event " << i;
        }
    }
    EXPECT_EQ(outcome.step, c.step) << c.what;
    EXPECT_EQ(outcome.key, c.key) << c.what;
}

// Expected definition of a lone modifier: kind "mod", then the code, the flag and the shown label,
// in HotkeyDef's field order.
HotkeyDef mod(quint16 code, quint64 flag, const char *label)
{
    return {QStringLiteral("mod"), code, flag, QString::fromUtf8(label)};
}
// The same for a key read with modifiers, where the third field is the combo mask. The bare F5 and
// F13 cases expect a mask of 0.
HotkeyDef combo(quint16 code, quint64 mask, const char *label)
{
    return {QStringLiteral("combo"), code, mask, QString::fromUtf8(label)};
}

// Each case is one sequence. For example, "bare letter, then a combo" waits on the lone press and
// release of 38, and only the press of 38 with Shift held gives ⇧A. Unknown keys, a modifier held
// over another key, two modifiers together, another modifier's release, and the left and right
// buttons all end on Wait with no key.
INSTANTIATE_TEST_SUITE_P(Sequences, CaptureRulesTest,
    ::testing::Values(
        CaptureCase{"right Alt alone", {press(108), release(108)}, Step::Key, mod(61, 0x40, "⌥ droite")},
        CaptureCase{"right Ctrl alone", {press(105), release(105)}, Step::Key, mod(62, 0x2000, "⌃ droite")},
        CaptureCase{"left Shift alone", {press(50), release(50)}, Step::Key, mod(56, 0x2, "⇧ gauche")},
        CaptureCase{"left Super alone", {press(133), release(133)}, Step::Key, mod(55, 0x8, "⌘ gauche")},
        CaptureCase{"modifier still held", {press(108)}, Step::Wait, std::nullopt},
        CaptureCase{"Ctrl+K", {press(37), press(45, Qt::ControlModifier)}, Step::Key, combo(40, 0x40000, "⌃K")},
        CaptureCase{"Ctrl+Alt+Shift+Super+Space",
            {press(65, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier)}, Step::Key,
            combo(49, 0x1e0000, "⌃⌥⇧⌘Espace")},
        CaptureCase{"bare F5", {press(71)}, Step::Key, combo(96, 0, "F5")},
        CaptureCase{"bare F13", {press(191)}, Step::Key, combo(105, 0, "F13")},
        CaptureCase{"bare letter waits", {press(38)}, Step::Wait, std::nullopt},
        CaptureCase{"bare letter, then a combo", {press(38), release(38), press(38, Qt::ShiftModifier)}, Step::Key,
            combo(0, 0x20000, "⇧A")},
        CaptureCase{"unknown key waits", {press(250, Qt::ControlModifier)}, Step::Wait, std::nullopt},
        CaptureCase{"modifier held over another key is not a lone modifier",
            {press(37), press(250, Qt::ControlModifier), release(250), release(37)}, Step::Wait, std::nullopt},
        CaptureCase{"two modifiers together are not a lone one", {press(37), press(50), release(50), release(37)},
            Step::Wait, std::nullopt},
        CaptureCase{"release of another modifier waits", {press(37), release(105)}, Step::Wait, std::nullopt},
        CaptureCase{"Escape", {press(9)}, Step::Escape, std::nullopt},
        CaptureCase{"Escape with a modifier", {press(37), press(9, Qt::ControlModifier)}, Step::Escape, std::nullopt},
        CaptureCase{"middle button", {button(Qt::MiddleButton)}, Step::Key,
            HotkeyDef{QStringLiteral("mouse"), 2, 0, QStringLiteral("Bouton souris 3")}},
        CaptureCase{"back button", {button(Qt::BackButton)}, Step::Key,
            HotkeyDef{QStringLiteral("mouse"), 3, 0, QStringLiteral("Bouton souris 4")}},
        CaptureCase{"forward button", {button(Qt::ForwardButton)}, Step::Key,
            HotkeyDef{QStringLiteral("mouse"), 4, 0, QStringLiteral("Bouton souris 5")}},
        CaptureCase{"left button is the window's", {button(Qt::LeftButton)}, Step::Wait, std::nullopt},
        CaptureCase{"right button is the window's", {button(Qt::RightButton)}, Step::Wait, std::nullopt}));

// After reset, releasing the key pressed before it must only wait, not count as a lone modifier:
// the reader has forgotten the press.
TEST(CaptureReader, ResetForgetsAModifierHeldBefore)
{
    CaptureReader reader;
    reader.press(108, {});
    reader.reset();
    EXPECT_EQ(reader.release(108).step, Step::Wait);
}

TEST(CaptureRules, ComboMaskKeepsOnlyTheComboFlags)
{
    // The keypad modifier maps to no bits at all.
    EXPECT_EQ(key_capture::comboMask(Qt::KeypadModifier), 0u);
    EXPECT_EQ(key_capture::comboMask(Qt::GroupSwitchModifier), 0x80000u); // AltGr plays ⌥
    // Whatever bits Ctrl and Meta give, none may fall outside comboFlags.
    EXPECT_EQ(key_capture::comboMask(Qt::ControlModifier | Qt::MetaModifier) & ~key_capture::comboFlags, 0u);
}

} // namespace
