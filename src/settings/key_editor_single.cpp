/*
 * Edits one optional key stored under a settings name, read back from Prefs each time it is drawn
 * rather than kept here. A click hands clickKeyButton a callback that lands in captured, which
 * either marks the key taken or stores it; remove clears it. Every write bumps refresh_, so
 * bindings see a change even though this editor holds no key of its own.
 */
#include "settings/key_editor_single.h"

#include "settings/key_capture.h"
#include "store/prefs.h"

namespace {

// Every key in use, read from the settings now: translate, hands-free and Enter keys, then
// the dictation keys.
QList<HotkeyDef> keysInUse()
{
    QList<HotkeyDef> keys;
    for (const QString &name : {QStringLiteral("translateHotkey"), QStringLiteral("handsFreeHotkey"),
             QStringLiteral("enterHotkey")}) {
        if (const std::optional<HotkeyDef> key = Prefs::storedKey(name))
            keys.append(*key);
    }
    // The dictation keys come last; keys shared between features stay doubled, since the list is
    // only asked whether it contains a key.
    return keys + Prefs::hotkeys();
}

} // namespace

SingleKeyEditor::SingleKeyEditor(QObject *parent)
    : QObject(parent)
{
}

SingleKeyEditor::SingleKeyEditor(const QString &settingsKey, QObject *parent)
    : QObject(parent)
    , settingsKey_(settingsKey)
{
}

SingleKeyEditor::~SingleKeyEditor()
{
    // Nobody would be left to show or cancel the capture.
    KeyCapture::shared().cancelFor(this);
}

void SingleKeyEditor::setSettingsKey(const QString &key)
{
    if (key == settingsKey_)
        return;
    settingsKey_ = key;
    Q_EMIT changed();
}

std::optional<HotkeyDef> SingleKeyEditor::stored() const
{
    return settingsKey_.isEmpty() ? std::nullopt : Prefs::storedKey(settingsKey_);
}

KeyButtonLook SingleKeyEditor::look() const
{
    const std::optional<HotkeyDef> key = stored();
    return KeyButtonLook::of(
        recording_, taken_, key ? std::optional(key->label) : std::nullopt, KeyButtonLook::choose());
}

void SingleKeyEditor::click()
{
    clickKeyButton(this, recording_, taken_, [this](const std::optional<HotkeyDef> &key) { captured(key); });
    Q_EMIT changed();
}

void SingleKeyEditor::remove()
{
    Prefs::storeKey(std::nullopt, settingsKey_);
    ++refresh_;
    Q_EMIT changed();
}

void SingleKeyEditor::captured(const std::optional<HotkeyDef> &key)
{
    // Escape (no key) only ends the capture and leaves both the stored key and the taken flag as
    // they were.
    recording_ = false;
    if (key) {
        // A key equal to the one stored here is not refused: it is found in keysInUse, yet it
        // matches stored(), so it is simply written again.
        if (keysInUse().contains(*key) && stored() != key) {
            taken_ = true;
        } else {
            Prefs::storeKey(key, settingsKey_);
            ++refresh_;
        }
    }
    Q_EMIT changed();
}
