#pragma once

#include <QString>

#include <optional>

// What a key editor's button says, and in which tone, in the order the states win:
// a pending capture, a refused key, the key's label, then the empty text ("Choisir", or
// "Ajouter" for the second dictation slot).
struct KeyButtonLook {
    QString text;
    QString tone; // "recording" (accent fill), "soft" or "ink"

    friend bool operator==(const KeyButtonLook &, const KeyButtonLook &) = default;

    static KeyButtonLook of(bool recording, bool taken, const std::optional<QString> &label, const QString &emptyText);

    static QString choose() { return QStringLiteral("Choisir"); }
    static QString add() { return QStringLiteral("Ajouter"); }
};
