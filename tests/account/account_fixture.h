#pragma once

#include "account/account.h"
#include "account/backend.h"
#include "account/session_store.h"

#include "fakes/fake_backend.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_secret_store.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

#include <qcorotask.h>

#include <ostream>

inline void PrintTo(const LoginIssue &issue, std::ostream *os)
{
    *os << "LoginIssue(" << static_cast<int>(issue.kind) << ", " << issue.status << ")";
}

inline void PrintTo(const AccountState &state, std::ostream *os)
{
    *os << "AccountState(" << static_cast<int>(state.kind) << ", notice "
        << (state.notice ? static_cast<int>(*state.notice) : -1) << ", " << state.email.toStdString() << ", "
        << state.firstName.value_or(QStringLiteral("-")).toStdString() << ")";
}

// An account wired to a fake backend, a manual clock and an in-memory keyring.
class AccountFixture : public ::testing::Test {
protected:
    static const QString tokenPath; // "auth/v1/token"
    static const QString resendPath; // "auth/v1/resend"
    static const QString verifyPath; // "auth/v1/verify"
    static const QString logoutPath; // "auth/v1/logout"

    void SetUp() override;

    template <typename T> T run(QCoro::Task<T> task) { return QCoro::waitFor(std::move(task)); }
    void run(QCoro::Task<> task) { QCoro::waitFor(std::move(task)); }

    // A token answer with these tokens, lifetime and user fields.
    static fakes::ScriptedAnswer tokens(const QString &access, const QString &refresh,
        std::optional<int> expiresIn = 3600, const QJsonObject &user = {});
    static fakes::ScriptedAnswer error(int status, const QString &code = {});

    // Signs in "ana@example.org" with tokens "A1"/"R1", then moves the clock on until the
    // access token has `secondsLeft` to live.
    void signIn(int secondsLeft = 3600);
    // A stored session, as if saved by an earlier run, then start().
    StoredSession storedSession(qint64 expiresInSeconds, const QString &access = QStringLiteral("A0"),
        const QString &refresh = QStringLiteral("R0"));

    fakes::FakeBackend server;
    fakes::ManualClock clock;
    fakes::FakeSecretStore secrets;
    SessionStore store{&secrets};
    std::unique_ptr<Account> account;
};
