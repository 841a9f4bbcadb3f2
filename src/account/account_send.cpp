// Requests made for the signed-in user, with the retry that a refused token deserves.
#include "account/account.h"

#include <QPointer>

namespace {
constexpr int notConnected = 401;
}

QCoro::Task<std::optional<BackendAnswer>> Account::sendForUser(
    QString path, QueryItems query, QJsonObject body)
{
    QPointer<Account> self(this);
    std::optional<QString> token = co_await relayToken(false);
    if (!token || !self)
        co_return std::nullopt;
    BackendAnswer answer = co_await Backend::send(Backend::request(path, query, body, token));
    if (!self || !answer.reached || answer.status != notConnected)
        co_return std::optional<BackendAnswer>(std::move(answer));

    token = co_await relayToken(true);
    if (!token || !self)
        co_return std::optional<BackendAnswer>(std::move(answer));
    BackendAnswer retried = co_await Backend::send(Backend::request(path, query, body, token));
    co_return std::optional<BackendAnswer>(std::move(retried));
}
