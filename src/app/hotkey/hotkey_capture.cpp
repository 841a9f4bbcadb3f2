// Capture mode: the next key, lone modifier or extra button becomes a hotkey; every keyboard
// event meanwhile is kept from the applications.
#include "app/hotkey/hotkey.h"

#include "platform/key_positions.h"

namespace {

using Type = platform::TapEvent::Type;

// Key code that ends the capture with no hotkey, handed to the callback as none.
constexpr quint16 escape = 53;
constexpr quint16 logiButton = 0xFFFF; // what some mouse software types for a button

} // namespace

// Every answer is Swallow except primary button presses and OtherMouseDown buttons 0 and 1, so
// typing never reaches the applications while a capture is pending. Events that finish nothing
// leave the capture waiting.
Hotkey::Answer Hotkey::handleCapture(const platform::TapEvent &event)
{
    switch (event.type) {
    case Type::KeyDown: {
        // Checked before Escape and before the modifier test, so this code becomes a hotkey even
        // with no modifier held; its mask is 0.
        if (event.keyCode == logiButton) {
            finishCapture(HotkeyDef{
                QStringLiteral("combo"), logiButton, 0, QStringLiteral("Bouton souris (Logi Options+)")});
            return Answer::Swallow;
        }
        if (event.keyCode == escape) {
            finishCapture(std::nullopt);
            return Answer::Swallow;
        }
        // Only the comboFlags bits become the mask. A key with none is accepted only when
        // HotkeyDef::isFunctionKey says so; otherwise it is swallowed and the capture keeps
        // waiting.
        const quint64 mods = event.flags & platform::keys::comboFlags;
        if (mods == 0 && !HotkeyDef::isFunctionKey(event.keyCode))
            return Answer::Swallow; // a plain letter alone would fire while typing
        // The label's name falls back from HotkeyDef's table to the listener's own name, then to
        // "?", so it is never empty.
        QString name = HotkeyDef::keyName(event.keyCode);
        if (name.isEmpty())
            name = tap_->keyName(event);
        if (name.isEmpty())
            name = QStringLiteral("?");
        finishCapture(
            HotkeyDef{QStringLiteral("combo"), event.keyCode, mods, HotkeyDef::comboLabel(mods, name)});
        return Answer::Swallow;
    }

    case Type::FlagsChanged: {
        // A lone modifier is remembered on its way down and taken only on the release of that same
        // key. Example: Shift down, Ctrl down, Shift up finishes nothing; Ctrl up gives a Ctrl
        // hotkey.
        const std::optional<HotkeyDef::Modifier> row = HotkeyDef::modifier(event.keyCode);
        if (!row)
            return Answer::Swallow;
        if (event.flags & row->flag)
            capturedMod_ = HotkeyDef{QStringLiteral("mod"), row->keyCode, row->flag, row->label};
        else if (capturedMod_ && capturedMod_->keyCode == event.keyCode)
            finishCapture(capturedMod_);
        return Answer::Swallow;
    }

    case Type::OtherMouseDown:
        // Buttons 0 and 1 keep working as clicks; from 2 on, the button becomes a "mouse" hotkey.
        if (event.button < 2)
            return Answer::Pass;
        finishCapture(
            HotkeyDef{QStringLiteral("mouse"), event.button, 0, HotkeyDef::mouseLabel(event.button)});
        return Answer::Swallow;

    case Type::ButtonDown:
        return Answer::Pass;

    // Releases are swallowed too, so an application never gets an up whose down it did not see.
    case Type::KeyUp:
    case Type::OtherMouseUp:
        return Answer::Swallow;
    }
    return Answer::Swallow;
}
