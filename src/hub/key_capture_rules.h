#pragma once

#include "store/hotkey_def.h"

#include <QString>
#include <QtCore/qnamespace.h>

#include <optional>

// How one key or button pressed in the window becomes a stored key. Keys are read by their
// physical position (the X key code) and given the stored key-code space and flag bits, so a
// key captured here equals the one the global key listener reports for the same key.
namespace key_capture {

// The combo flags (fn, ⌘, ⌥, ⌃, ⇧) kept in a combo's mask.
inline constexpr quint64 comboFlags = 0x9e0000;
inline constexpr quint16 escapeCode = 53;

struct ModifierKey {
    quint16 keyCode;
    quint64 flag;  // the modifier's own bit, left and right told apart
    const char *label;
};

struct NamedKey {
    quint16 keyCode;
    const char *name;
    bool function; // F1 to F15: may be used without a modifier
};

// The lone modifier at an X key code, if it is one.
std::optional<ModifierKey> modifierAt(quint32 xKeyCode);
// The ordinary key at an X key code, if it has a place in the stored key-code space.
std::optional<NamedKey> keyAt(quint32 xKeyCode);
// The combo flags held, from the window's modifier state (the Super key plays ⌘).
quint64 comboMask(Qt::KeyboardModifiers modifiers);
// "⌃⌥⇧⌘" in that order, for the flags of a combo mask.
QString modifierSymbols(quint64 mask);
// Extra mouse buttons, numbered from 0 for the left one; none for left and right, which stay
// with the window.
std::optional<HotkeyDef> mouseKey(Qt::MouseButton button);

// Follows the keys pressed during one capture. Each step says whether the capture goes on,
// ends with Escape, or ends with a key.
class CaptureReader {
public:
    enum class Step { Wait, Escape, Key };
    struct Outcome {
        Step step = Step::Wait;
        std::optional<HotkeyDef> key;
    };

    Outcome press(quint32 xKeyCode, Qt::KeyboardModifiers modifiers);
    Outcome release(quint32 xKeyCode);
    Outcome mouse(Qt::MouseButton button);
    // Forgets a modifier held from before.
    void reset();

private:
    std::optional<ModifierKey> held_;
    quint32 heldCode_ = 0;
    bool spoiled_ = false; // something else was pressed while the modifier was held
};

} // namespace key_capture
