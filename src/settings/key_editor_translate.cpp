/*
 * Edits the translate key and its target language, both copied from Prefs at construction and
 * written back on each change. Captures arrive in captured through the callback given to
 * clickKeyButton; a dictation key sets taken_ and is neither kept nor stored. The target is picked
 * by code, and its index is found by matching that code against targets().
 */
#include "settings/key_editor_translate.h"

#include "settings/key_capture.h"
#include "store/defaults.h"
#include "store/prefs.h"

#include <QVariantMap>

TranslateHotkeyEditor::TranslateHotkeyEditor(QObject *parent)
    : QObject(parent)
    , key_(Prefs::translateHotkey())
    , target_(Prefs::translateKeyTarget())
{
}

TranslateHotkeyEditor::~TranslateHotkeyEditor()
{
    KeyCapture::shared().cancelFor(this);
}

KeyButtonLook TranslateHotkeyEditor::look() const
{
    return KeyButtonLook::of(
        recording_, taken_, key_ ? std::optional(key_->label) : std::nullopt, KeyButtonLook::choose());
}

QString TranslateHotkeyEditor::tooltip() const
{
    return taken_ ? QStringLiteral("Cette touche sert déjà à la dictée : choisis-en une autre")
                  : QStringLiteral("Clique puis appuie sur la touche voulue (Échap annule)");
}

int TranslateHotkeyEditor::targetIndex() const
{
    const QVariantList options = targets();
    // targets() is rebuilt on each call; an empty or unknown code matches nothing and gives -1,
    // since targets skips the empty code.
    for (int i = 0; i < options.size(); ++i) {
        if (options[i].toMap().value(QStringLiteral("value")).toString() == target_)
            return i;
    }
    return -1;
}

QVariantList TranslateHotkeyEditor::targets()
{
    QVariantList options;
    for (const auto &[code, label] : Prefs::translateOptions()) {
        if (!code.isEmpty())
            options.append(QVariantMap{{QStringLiteral("value"), code}, {QStringLiteral("label"), label}});
    }
    return options;
}

void TranslateHotkeyEditor::click()
{
    clickKeyButton(this, recording_, taken_, [this](const std::optional<HotkeyDef> &key) { captured(key); });
    Q_EMIT changed();
}

void TranslateHotkeyEditor::captured(const std::optional<HotkeyDef> &key)
{
    recording_ = false;
    if (key) {
        if (Prefs::hotkeys().contains(*key)) {
            taken_ = true;
        } else {
            key_ = key;
            Prefs::setTranslateHotkey(key_);
        }
    }
    Q_EMIT changed();
}

void TranslateHotkeyEditor::remove()
{
    key_.reset();
    // Removes the settings entry itself rather than storing an empty key, and clears key_ so the
    // button shows no key at once.
    Prefs::d().remove(QStringLiteral("translateHotkey"));
    Q_EMIT changed();
}

void TranslateHotkeyEditor::pickTarget(const QString &code)
{
    target_ = code;
    Prefs::d().setValue(QStringLiteral("translateKeyTarget"), code);
    Q_EMIT changed();
}
