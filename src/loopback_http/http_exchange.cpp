/*
 * Implements the request's lookups and the factories for answers and plans. Each plan factory
 * starts from a default plan (no answer, own body, unproven) and sets only the fields its kind
 * needs.
 */
#include "loopback_http/http_exchange.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace loopback_http {

QByteArray HttpRequest::header(const QByteArray &name) const
{
    // Stored names are lower case, so lowering the asked name makes "Content-Type" find the entry.
    const auto found = headers.find(name.toLower());
    return found == headers.end() ? QByteArray() : found->second;
}

bool HttpRequest::hasHeader(const QByteArray &name) const
{
    return headers.count(name.toLower()) > 0;
}

QString HttpRequest::queryValue(const QString &name) const
{
    // With a repeated key, the first pair wins.
    for (const auto &[key, value] : queryItems) {
        if (key == name)
            return value;
    }
    return {};
}

QJsonObject HttpRequest::json() const
{
    // A body that is invalid JSON or not an object gives an empty object.
    return QJsonDocument::fromJson(body).object();
}

QByteArray HttpRequest::bearerToken() const
{
    const QByteArray value = header(QByteArrayLiteral("authorization")).trimmed();
    const QByteArray scheme = QByteArrayLiteral("bearer ");
    // The scheme matches in any case, and `<=` refuses a bare "Bearer ": "BEARER abc" gives "abc".
    if (value.size() <= scheme.size() || value.left(scheme.size()).toLower() != scheme)
        return {};
    return value.mid(scheme.size()).trimmed();
}

HttpAnswer HttpAnswer::json(int status, const QJsonValue &body, std::chrono::milliseconds delay)
{
    QByteArray text;
    // A scalar or null value leaves the text empty.
    if (body.isObject())
        text = QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
    else if (body.isArray())
        text = QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact);
    return {status, text, delay, QByteArrayLiteral("application/json"), {}, false, std::nullopt, {}};
}

} // namespace loopback_http

namespace loopback_http {

RequestPlan RequestPlan::answerNow(HttpAnswer answer)
{
    RequestPlan plan;
    plan.answer = std::move(answer);
    return plan;
}

RequestPlan RequestPlan::smallBody(std::size_t limit, bool proven)
{
    RequestPlan plan;
    plan.bodyLimit = limit;
    plan.proven = proven;
    return plan;
}

RequestPlan RequestPlan::upload(std::size_t limit, bool proven)
{
    RequestPlan plan;
    plan.bodyLimit = limit;
    plan.sharedBody = true;
    plan.proven = proven;
    return plan;
}

} // namespace loopback_http
