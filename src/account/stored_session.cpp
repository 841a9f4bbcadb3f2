/*
 * Builds the signed-in session from a token answer and converts it to and from its stored JSON and
 * the keyring's tokens-only JSON. fromAnswer fills each field from the answer first and falls back
 * on the previous session. fromJson and takeTokens check every required key's type before taking
 * anything, so a bad object yields nothing and leaves tokens already held untouched.
 */
#include "account/stored_session.h"

#include "store/reference_time.h"

#include <QJsonDocument>

#include <algorithm>

namespace {

const QString accessKey = QStringLiteral("accessToken");
const QString refreshKey = QStringLiteral("refreshToken");
const QString expiresKey = QStringLiteral("expiresAt");
const QString emailKey = QStringLiteral("email");
const QString userKey = QStringLiteral("userID");
const QString firstNameKey = QStringLiteral("firstName");

constexpr double defaultLifetime = 3600;
// Far beyond any token's life, and far within what a time in milliseconds holds: a lifetime
// the server states beyond it would not convert to one.
constexpr double longestLifetime = 1e10;

} // namespace

StoredSession StoredSession::fromAnswer(const SessionBody &answer, const QString &fallbackEmail,
    const std::optional<StoredSession> &previous, const QDateTime &now)
{
    StoredSession session;
    session.accessToken = answer.accessToken;
    session.refreshToken = answer.refreshToken;
    // Clamped so the product with 1000 fits in qint64 (1e10 s is 1e13 ms); a negative "expires_in"
    // gives an expiry already past. With "expires_in" 7200 the expiry is now plus 7,200,000 ms;
    // with none, now plus 3,600,000 ms.
    const double lifetime
        = std::clamp(answer.expiresIn.value_or(defaultLifetime), -longestLifetime, longestLifetime);
    session.expiresAt = now.addMSecs(static_cast<qint64>(lifetime * 1000));

    const auto &user = answer.user;
    if (user && user->email)
        session.email = *user->email;
    else
        session.email = previous ? previous->email : fallbackEmail;

    // Unlike the e-mail there is no fallback: with neither the answer's id nor a previous session,
    // userID stays empty.
    if (user && user->id)
        session.userID = *user->id;
    else if (previous)
        session.userID = previous->userID;

    // Trimmed first, so a name made only of spaces counts as missing and the previous session's
    // name is kept.
    const QString name = user && user->firstName ? user->firstName->trimmed() : QString();
    if (!name.isEmpty())
        session.firstName = name;
    else if (previous)
        session.firstName = previous->firstName;
    return session;
}

QJsonObject StoredSession::toJson(bool withTokens) const
{
    QJsonObject json{
        {expiresKey, reference_time::toSeconds(expiresAt)}, {emailKey, email}, {userKey, userID}};
    if (withTokens) {
        json.insert(accessKey, accessToken);
        json.insert(refreshKey, refreshToken);
    }
    if (firstName)
        json.insert(firstNameKey, *firstName);
    return json;
}

std::optional<StoredSession> StoredSession::fromJson(const QJsonObject &json, bool withTokens)
{
    const QJsonValue expires = json.value(expiresKey);
    const QJsonValue email = json.value(emailKey);
    const QJsonValue user = json.value(userKey);
    if (!expires.isDouble() || !email.isString() || !user.isString())
        return std::nullopt;
    StoredSession session;
    if (withTokens) {
        const QJsonValue access = json.value(accessKey);
        const QJsonValue refresh = json.value(refreshKey);
        if (!access.isString() || !refresh.isString())
            return std::nullopt;
        session.accessToken = access.toString();
        session.refreshToken = refresh.toString();
    }
    session.expiresAt = reference_time::fromSeconds(expires.toDouble());
    session.email = email.toString();
    session.userID = user.toString();
    const QJsonValue name = json.value(firstNameKey);
    // A missing or null first name is allowed; a value of any other type rejects the whole
    // session.
    if (name.isString())
        session.firstName = name.toString();
    else if (!name.isUndefined() && !name.isNull())
        return std::nullopt;
    return session;
}

QByteArray StoredSession::tokensJson() const
{
    return QJsonDocument(QJsonObject{{accessKey, accessToken}, {refreshKey, refreshToken}})
        .toJson(QJsonDocument::Compact);
}

bool StoredSession::takeTokens(const QByteArray &json)
{
    // Unparsable bytes give an empty object, whose keys fail the check, so the tokens already held
    // stay as they were.
    const QJsonObject tokens = QJsonDocument::fromJson(json).object();
    const QJsonValue access = tokens.value(accessKey);
    const QJsonValue refresh = tokens.value(refreshKey);
    if (!access.isString() || !refresh.isString())
        return false;
    accessToken = access.toString();
    refreshToken = refresh.toString();
    return true;
}
