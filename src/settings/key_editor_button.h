#pragma once

#include "store/hotkey_def.h"

#include <QString>

#include <functional>
#include <optional>

class QObject;

// What a key editor's button says, and in which tone, in the order the states win:
// a pending capture, a refused key, the key's label, then the empty text ("Choisir", or
// "Ajouter" for the second dictation slot).
struct KeyButtonLook {
    QString text;
    QString tone; // "recording" (accent fill), "soft" or "ink"

    friend bool operator==(const KeyButtonLook &, const KeyButtonLook &) = default;

    static KeyButtonLook of(
        bool recording, bool taken, const std::optional<QString> &label, const QString &emptyText);

    static QString choose() { return QStringLiteral("Choisir"); }
    static QString add() { return QStringLiteral("Ajouter"); }
};

// A click on the button of a one-key editor: cancels the pending capture, or starts one whose
// key (none for Escape) reaches `onKey` while `owner` lives. `recording` and `taken` are the
// editor's own states, set as the click leaves them.
void clickKeyButton(QObject *owner, bool &recording, bool &taken,
    std::function<void(const std::optional<HotkeyDef> &)> onKey);
