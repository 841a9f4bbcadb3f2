// Requests made for the signed-in user, with the retry that a refused token deserves.
#include "account/account.h"

#include <QPointer>

namespace {
constexpr int notConnected = 401;
}

QCoro::Task<std::optional<BackendAnswer>> Account::sendForUser(
    QString path, QueryItems query, QJsonObject body)
{
    return sendForUser(
        [path, query, body](const QString &token) { return Backend::request(path, query, body, token); },
        [](const BackendAnswer &answer) { return answer.reached && answer.status == notConnected; });
}

QCoro::Task<std::optional<BackendAnswer>> Account::sendForUser(CallForToken call, RefusedAnswer refused)
{
    // Each awaited result gets a variable of its own: GCC 12 loses the value when a
    // coroutine local is assigned from a second co_await.
    QPointer<Account> self(this);
    const std::optional<QString> token = co_await relayToken(false);
    if (!token || !self)
        co_return std::nullopt;
    BackendAnswer answer = co_await Backend::send(call(*token));
    if (!self || !refused(answer))
        co_return std::optional<BackendAnswer>(std::move(answer));

    const std::optional<QString> renewed = co_await relayToken(true);
    if (!renewed || !self)
        co_return std::optional<BackendAnswer>(std::move(answer));
    BackendAnswer retried = co_await Backend::send(call(*renewed));
    co_return std::optional<BackendAnswer>(std::move(retried));
}
