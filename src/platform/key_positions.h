#pragma once

#include <QtGlobal>

#include <optional>

// The one table between the X keyboard and the stored key-code space. Stored hotkeys use the
// key codes and flag bits of the settings file (the same on every machine), so keys are
// matched by physical position: X key code 38 is the key left of S whatever the layout prints
// on it. The settings' key editors and the global key listener both read keys through here.
namespace platform::keys {

// The modifier flag bits a stored combo can hold, and Caps Lock, which no hotkey uses.
inline constexpr quint64 capsLockFlag = 0x10000;
inline constexpr quint64 shiftFlag = 0x20000;
inline constexpr quint64 controlFlag = 0x40000;
inline constexpr quint64 optionFlag = 0x80000;
inline constexpr quint64 commandFlag = 0x100000;
inline constexpr quint64 fnFlag = 0x800000;
inline constexpr quint64 comboFlags = shiftFlag | controlFlag | optionFlag | commandFlag | fnFlag; // 0x9e0000

// Stored codes of X keys that have no place in the stored table: this base plus the X key
// code, so that such keys can still be captured, shown and matched.
inline constexpr quint16 otherKeyBase = 0x1000;

// A key that changes the modifier flags: its stored code, its own (left/right) flag bit and
// the generic flag it sets while held.
struct ModifierRole {
    quint16 keyCode;
    quint64 deviceFlag;
    quint64 genericFlag;
    friend bool operator==(const ModifierRole &, const ModifierRole &) = default;
};

// The stored code of the key at an X key code (X key codes run from 8 to 255).
quint16 storedKeyCode(quint32 xKeyCode);
// The X key code of a stored code, when the keyboard can have that key.
std::optional<quint32> xKeyCode(quint16 storedKeyCode);

// The modifier that the layout puts on a key, by its base-level key symbol (Shift_L, Control_R,
// Alt_R, ISO_Level3_Shift, Super_L, Caps_Lock, …); none for any other symbol.
std::optional<ModifierRole> modifierForKeysym(quint32 keysym);
// The modifier usually found at an X key code, for layouts that leave the key without a
// modifier symbol.
std::optional<ModifierRole> modifierAtPosition(quint32 xKeyCode);

// Mouse buttons: stored numbers count from 0 (left 0, right 1, wheel 2, back 3, forward 4, …);
// X numbers count from 1 (left 1, wheel 2, right 3, scroll 4–7, back 8, forward 9, …). Scroll
// steps are no buttons here.
std::optional<quint16> storedButton(quint32 xButton);
std::optional<quint32> xButton(quint16 storedButton);

} // namespace platform::keys
