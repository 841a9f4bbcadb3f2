// The access token handed to backend callers, and the renewal of the session.
#include "account/account.h"

#include "account/backend.h"
#include "account/backend_bodies.h"

#include <QPointer>

// Every co_return below hands over a temporary: QCoro moves from an lvalue given to
// co_return when its type differs from the task's, which would empty the held token.

QCoro::Task<std::optional<QString>> Account::relayToken(bool renew)
{
    if (!state_.isConnected() || !session_)
        co_return std::nullopt;
    if (!renew && !session_->expiresSoon(now()))
        co_return heldToken();

    QPointer<Account> self(this);
    const Refresh result = co_await refresh();
    if (!self)
        co_return std::nullopt;
    switch (result) {
    case Refresh::invalid:
        // Signs out with the expired-session notice once the token is really at its end.
        check();
        co_return std::nullopt;
    case Refresh::unreachable:
        if (renew)
            co_return std::nullopt;
        co_return heldToken();
    case Refresh::ok:
        break;
    }
    co_return heldToken();
}

std::optional<QString> Account::heldToken() const
{
    if (!session_)
        return std::nullopt;
    return session_->accessToken;
}

QCoro::Task<Account::Refresh> Account::refresh()
{
    if (refreshing_) {
        const auto joined = refreshing_;
        co_return co_await joined->result();
    }
    const auto mine = std::make_shared<SharedOutcome<Refresh>>();
    refreshing_ = mine;
    QPointer<Account> self(this);
    const Refresh result = co_await renew();
    if (self && refreshing_ == mine)
        refreshing_.reset();
    mine->resolve(result);
    co_return result;
}

QCoro::Task<Account::Refresh> Account::renew()
{
    if (!session_)
        co_return Refresh::invalid;
    const StoredSession noted = *session_;
    const quint64 generation = generation_;
    QPointer<Account> self(this);
    const BackendAnswer answer = co_await Backend::send(Backend::refresh(noted.refreshToken));
    if (!self)
        co_return Refresh::invalid;
    if (!answer.reached)
        co_return Refresh::unreachable;
    if (generation != generation_)
        co_return Refresh::invalid;
    if (answer.success()) {
        if (const auto body = SessionBody::decode(answer.body)) {
            session_ = StoredSession::fromAnswer(*body, noted.email, noted, now());
            keepSession();
            co_return Refresh::ok;
        }
    }
    if (answer.status == 400 || answer.status == 401 || answer.status == 403)
        co_return Refresh::invalid;
    co_return Refresh::unreachable;
}

QCoro::Task<> Account::revoke(StoredSession session, QDateTime now)
{
    QString token = session.accessToken;
    if (session.expiresSoon(now)) {
        const BackendAnswer renewed = co_await Backend::send(Backend::refresh(session.refreshToken));
        if (renewed.success()) {
            if (const auto body = SessionBody::decode(renewed.body))
                token = body->accessToken;
        }
    }
    co_await Backend::send(Backend::request(QStringLiteral("auth/v1/logout"), {}, QJsonObject(), token));
}
