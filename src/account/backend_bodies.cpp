#include "account/backend_bodies.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// A decoding step: absent and null give nothing, the wrong kind fails the whole answer.
struct Reader {
    bool failed = false;

    std::optional<QString> text(const QJsonObject &object, const QString &key)
    {
        const QJsonValue value = object.value(key);
        if (value.isUndefined() || value.isNull())
            return std::nullopt;
        if (!value.isString()) {
            failed = true;
            return std::nullopt;
        }
        return value.toString();
    }

    std::optional<QJsonObject> object(const QJsonObject &parent, const QString &key)
    {
        const QJsonValue value = parent.value(key);
        if (value.isUndefined() || value.isNull())
            return std::nullopt;
        if (!value.isObject()) {
            failed = true;
            return std::nullopt;
        }
        return value.toObject();
    }
};

std::optional<QJsonObject> parseObject(const QByteArray &json)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

} // namespace

std::optional<SessionBody> SessionBody::decode(const QByteArray &json)
{
    const auto root = parseObject(json);
    if (!root)
        return std::nullopt;
    Reader read;
    SessionBody body;
    const auto access = read.text(*root, QStringLiteral("access_token"));
    const auto refresh = read.text(*root, QStringLiteral("refresh_token"));
    if (!access || !refresh)
        return std::nullopt;
    body.accessToken = *access;
    body.refreshToken = *refresh;

    const QJsonValue expires = root->value(QStringLiteral("expires_in"));
    if (expires.isDouble())
        body.expiresIn = expires.toDouble();
    else if (!expires.isUndefined() && !expires.isNull())
        return std::nullopt;

    if (const auto user = read.object(*root, QStringLiteral("user"))) {
        User who;
        who.id = read.text(*user, QStringLiteral("id"));
        who.email = read.text(*user, QStringLiteral("email"));
        if (const auto meta = read.object(*user, QStringLiteral("user_metadata")))
            who.firstName = read.text(*meta, QStringLiteral("prenom"));
        body.user = who;
    }
    if (read.failed)
        return std::nullopt;
    return body;
}

std::optional<QString> ErrorBody::code(const QByteArray &json)
{
    const auto root = parseObject(json);
    if (!root)
        return std::nullopt;
    const QJsonValue code = root->value(QStringLiteral("error_code"));
    if (!code.isString())
        return std::nullopt;
    return code.toString();
}
