/*
 * Picks a key editor button's text and tone in order of precedence, and starts or cancels a
 * capture when the button is clicked.
 */
#include "settings/key_editor_button.h"

#include "settings/key_capture.h"
#include "store/key_label.h"

#include <QPointer>

KeyButtonLook KeyButtonLook::of(
    bool recording, bool taken, const std::optional<QString> &label, const QString &emptyText)
{
    if (recording)
        return {QStringLiteral("Touche ou bouton…"), QStringLiteral("recording")};
    if (taken)
        return {QStringLiteral("Déjà prise"), QStringLiteral("soft")};
    if (label)
        return {shownKeyLabel(*label), QStringLiteral("ink")};
    return {emptyText, QStringLiteral("soft")};
}

void clickKeyButton(
    QObject *owner, bool &recording, bool &taken, std::function<void(const std::optional<HotkeyDef> &)> onKey)
{
    if (recording) {
        KeyCapture::shared().cancel();
        recording = false;
        return;
    }
    recording = true;
    // A new capture clears the refused state; the callback drops the key once owner is destroyed,
    // so a closed editor is never called.
    taken = false;
    KeyCapture::shared().captureNext(
        owner, [alive = QPointer<QObject>(owner), onKey = std::move(onKey)](std::optional<HotkeyDef> key) {
            if (alive)
                onKey(key);
        });
}
