#pragma once

#include "account/account.h"
#include "account/session_store.h"

#include "fakes/fake_backend.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_secret_store.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

// A real account wired to a fake backend on 127.0.0.1, a manual clock and an in-memory
// keyring, signed out.
class GateFixture : public ::testing::Test {
protected:
    static const QString tokenPath;
    static const QString resendPath;
    static const QString verifyPath;

    void SetUp() override;

    // The answers of the backend's sign-in endpoints.
    static fakes::ScriptedAnswer tokens(const QString &email = QStringLiteral("ana@example.org"));
    static fakes::ScriptedAnswer refusal(int status, const QString &code);

    fakes::FakeBackend server;
    fakes::ManualClock clock;
    fakes::FakeSecretStore secrets;
    SessionStore store{&secrets};
    std::unique_ptr<Account> account;
};
