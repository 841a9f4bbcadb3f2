/*
 * HotkeyEditor holds up to two dictation keys, loaded from Prefs, and the slot being recorded (-1
 * for none). click() starts or cancels a capture for slot 0 or 1, captured() stores the answer,
 * and every change is saved through store() and announced with changed().
 */
#include "settings/key_editor_dictation.h"

#include "settings/key_capture.h"
#include "store/defaults.h"
#include "store/key_label.h"
#include "store/prefs.h"
#include "store/taught_key.h"

#include <QPointer>

HotkeyEditor::HotkeyEditor(QObject *parent)
    : QObject(parent)
    , keys_(Prefs::hotkeys())
{
}

HotkeyEditor::~HotkeyEditor()
{
    // Withdraws only a capture this editor started.
    KeyCapture::shared().cancelFor(this);
}

KeyButtonLook HotkeyEditor::look(int slot) const
{
    // A slot past the stored keys shows the add text: with one key stored, slot 1 reads as add.
    const bool has = slot >= 0 && slot < keys_.size();
    return KeyButtonLook::of(recording_ == slot, false, has ? std::optional(keys_[slot].label) : std::nullopt,
        KeyButtonLook::add());
}

QStringList HotkeyEditor::slotTexts() const
{
    return {look(0).text, look(1).text};
}

QStringList HotkeyEditor::slotTones() const
{
    return {look(0).tone, look(1).tone};
}

bool HotkeyEditor::showsReset() const
{
    return keys_ != Prefs::builtInHotkeys();
}

QString HotkeyEditor::resetHelp()
{
    QStringList labels;
    for (const HotkeyDef &key : Prefs::builtInHotkeys())
        labels.append(shownKeyLabel(key.label));
    return QStringLiteral("Revenir à ") + labels.join(QStringLiteral(" et "));
}

QString HotkeyEditor::detail() const
{
    const QString note = taught_key::note(keys_);
    return note.isEmpty() ? QStringLiteral("Maintiens, parle, relâche") : note;
}

void HotkeyEditor::click(int slot)
{
    if (slot != 0 && slot != 1)
        return;
    if (recording_ == slot) {
        KeyCapture::shared().cancel();
        recording_ = -1;
        Q_EMIT changed();
        return;
    }
    recording_ = slot;
    QPointer<HotkeyEditor> self(this);
    KeyCapture::shared().captureNext(this, [self, slot](std::optional<HotkeyDef> key) {
        if (self)
            self->captured(slot, key);
    });
    Q_EMIT changed();
}

void HotkeyEditor::captured(int slot, const std::optional<HotkeyDef> &key)
{
    recording_ = -1;
    if (key) {
        QList<HotkeyDef> keys = keys_;
        // The key first leaves any slot it held, then takes the asked slot or is appended: keys
        // [A, B] with C caught for slot 1 become [A, C]; [A] with C for slot 1 becomes [A, C].
        keys.removeAll(*key);
        if (slot >= keys.size())
            keys.append(*key);
        else
            keys[slot] = *key;
        // At most two keys are kept.
        store(keys.mid(0, 2));
        // A key now used for dictation is removed from the translate key setting.
        if (Prefs::translateHotkey() == key)
            Prefs::d().remove(QStringLiteral("translateHotkey"));
    }
    Q_EMIT changed();
}

void HotkeyEditor::remove()
{
    if (keys_.isEmpty())
        return;
    // Only the first key is kept, which empties the second slot.
    store({keys_.first()});
    Q_EMIT changed();
}

void HotkeyEditor::reset()
{
    store(Prefs::builtInHotkeys());
    Q_EMIT changed();
}

void HotkeyEditor::store(QList<HotkeyDef> keys)
{
    keys_ = std::move(keys);
    Prefs::setHotkeys(keys_);
}
