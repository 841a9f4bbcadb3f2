#pragma once

#include "account/backend_bodies.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// The signed-in session: the backend's two tokens, when the access token expires, and
// who the user is.
struct StoredSession {
    QString accessToken;
    QString refreshToken;
    QDateTime expiresAt;
    QString email;
    QString userID; // may be empty
    std::optional<QString> firstName;

    friend bool operator==(const StoredSession &, const StoredSession &) = default;

    // Less than 60 s left: the access token is renewed before it is handed out.
    bool expiresSoon(const QDateTime &now) const { return now.msecsTo(expiresAt) < 60'000; }

    // From a token answer: what the answer says, else what the previous session knew, else
    // the fallback e-mail (expiry: `now` plus "expires_in", 3600 s when missing).
    static StoredSession fromAnswer(const SessionBody &answer, const QString &fallbackEmail,
        const std::optional<StoredSession> &previous, const QDateTime &now);

    // The stored form: "accessToken", "refreshToken", "expiresAt" (seconds since
    // 2001-01-01 UTC), "email", "userID" and, when known, "firstName". Without tokens, the
    // two token keys are left out (they are then kept in the keyring).
    QJsonObject toJson(bool withTokens = true) const;
    // Needs "expiresAt" as a number and "email", "userID" as texts; the tokens too when
    // `withTokens`. Other keys are ignored.
    static std::optional<StoredSession> fromJson(const QJsonObject &json, bool withTokens = true);

    // The tokens alone, as kept in the keyring.
    QByteArray tokensJson() const;
    bool takeTokens(const QByteArray &json);
};
