#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The body of a text request to the relay: the caller's instructions, the text to work on
// and the model to use. The application name and the device hash are added when encoded.
struct RelayTextBody {
    QString system;
    QString texte;
    QString modele; // "rapide" (fast model) or "fort" (strong model)
    std::optional<bool> json; // asks for a JSON answer; left out when unset
    std::optional<QString> effort; // "low" or "medium"; left out when unset

    // The compact JSON object: "app", "device_hash", "system", "texte", "modele", then
    // "json" and "effort" when set.
    QByteArray encoded() const;
};
