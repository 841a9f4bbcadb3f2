// Normal mode: which event presses, releases or interrupts the held hotkey, and which event
// the applications must not see.
#include "app/hotkey/hotkey.h"

#include "platform/key_positions.h"

namespace {

using Type = platform::TapEvent::Type;

const QString combo = QStringLiteral("combo");
const QString mod = QStringLiteral("mod");
const QString mouse = QStringLiteral("mouse");

// Returns the first match in list order, so with duplicates a dictation key wins over a
// translation one. With no mask given, any mask matches, as the mod and mouse lookups need.
std::optional<HotkeyDef> firstOf(const QList<HotkeyDef> &keys, const QString &kind, quint16 keyCode,
    std::optional<quint64> mask = std::nullopt)
{
    for (const HotkeyDef &key : keys) {
        if (key.kind == kind && key.keyCode == keyCode && (!mask || key.mask == *mask))
            return key;
    }
    return std::nullopt;
}

} // namespace

// At most one hotkey is held, in active_. Each end of a hold clears it before reporting.
// FlagsChanged always answers Pass, so mod hotkeys never swallow; only combo and mouse events can
// be kept from the applications.
Hotkey::Answer Hotkey::handleNormal(const platform::TapEvent &event, const QList<HotkeyDef> &keys)
{
    const quint64 comboFlags = platform::keys::comboFlags;
    switch (event.type) {
    case Type::KeyDown:
        if (!active_) {
            // The mask must equal the held combo modifiers exactly. With a Ctrl+Space hotkey,
            // Ctrl+Shift+Space matches nothing and passes.
            const std::optional<HotkeyDef> match
                = firstOf(keys, combo, event.keyCode, event.flags & comboFlags);
            if (!match)
                return Answer::Pass;
            // An autorepeat down is swallowed without pressing, so repeats that outlive a release
            // start no new hold.
            if (!event.autorepeat)
                press(*match);
            return Answer::Swallow;
        }
        if (active_->kind == combo && active_->keyCode == event.keyCode)
            return Answer::Swallow; // its own repeats
        // Any other key under a held modifier hotkey means the user typed a shortcut, so the hold
        // is interrupted and the key passes. Under a held combo, other keys pass and the hold goes
        // on.
        if (active_->kind == mod) {
            clear();
            report([this] { onInterrupt(); });
        }
        return Answer::Pass;

    case Type::KeyUp:
        if (active_ && active_->kind == combo && active_->keyCode == event.keyCode) {
            clear();
            report([this] { onRelease(); });
            return Answer::Swallow;
        }
        return Answer::Pass;

    case Type::FlagsChanged:
        if (!active_) {
            const std::optional<HotkeyDef> entry = firstOf(keys, mod, event.keyCode);
            // FlagsChanged comes for releases too; only a set bit of the hotkey's mask counts as a
            // press.
            if (entry && (entry->mask & event.flags))
                press(*entry);
        } else if (active_->kind == mod) {
            if (active_->keyCode == event.keyCode) {
                if (!(active_->mask & event.flags)) {
                    clear();
                    report([this] { onRelease(); });
                }
            } else if (event.flags & ~active_->mask & comboFlags) {
                clear();
                report([this] { onInterrupt(); });
            }
        }
        return Answer::Pass;

    case Type::OtherMouseDown: {
        const std::optional<HotkeyDef> entry = firstOf(keys, mouse, event.button);
        if (!entry)
            return Answer::Pass;
        // Another mouse hotkey pressed during a hold is swallowed but starts nothing.
        if (!active_)
            press(*entry);
        return Answer::Swallow;
    }

    case Type::ButtonDown:
        // Ctrl+click, Ctrl+scroll: the held modifier was the user's own chord.
        if (active_ && active_->kind == mod) {
            clear();
            report([this] { onInterrupt(); });
        }
        return Answer::Pass;

    case Type::OtherMouseUp:
        // The up of any configured button is swallowed, even when it was not the held one, because
        // its down was swallowed too.
        if (!firstOf(keys, mouse, event.button))
            return Answer::Pass;
        if (active_ && active_->kind == mouse && active_->keyCode == event.button) {
            clear();
            report([this] { onRelease(); });
        }
        return Answer::Swallow;
    }
    return Answer::Pass;
}
