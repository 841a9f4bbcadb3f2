#pragma once

#include "account/account.h"
#include "account/backend.h"
#include "account/session_store.h"
#include "localbackend/local_backend.h"

#include "fakes/fake_clock.h"
#include "fakes/fake_secret_store.h"
#include "support/temp_home.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <memory>

#include <qcorotask.h>

// A local backend on a free port of 127.0.0.1 with its data in the temporary home, and the
// real account client pointed at it.
class LocalBackendFixture : public ::testing::Test {
protected:
    void SetUp() override { startBackend({}); }
    void TearDown() override { Account::install(nullptr); }

    void startBackend(std::shared_ptr<audio::local::EngineLoader> loader, const QString &modelFile = {},
        std::function<QString()> findModel = {})
    {
        backend.reset();
        backend = std::make_unique<localbackend::LocalBackend>(localbackend::LocalBackend::Options{dataDir(),
            modelFile, 0, std::move(loader), std::move(findModel), &clock, longestSignInWait, signInWindow});
        ASSERT_TRUE(backend->start());
        Backend::configure({QUrl(QStringLiteral("http://127.0.0.1:") + QString::number(backend->port())),
            QByteArrayLiteral("local")});
        auto fresh = std::make_unique<Account>(&store);
        account = fresh.get();
        Account::install(std::move(fresh));
    }

    static QString dataDir() { return test_support::tempHome() + QStringLiteral("/backend-local"); }

    void signIn(const QString &email, const QString &password)
    {
        QCoro::waitFor(account->login(email, password));
    }

    // One authorised call of the real client, with its status and JSON answer.
    std::pair<int, QJsonDocument> call(const QString &path, const QJsonObject &body)
    {
        const std::optional<QString> token = QCoro::waitFor(account->relayToken(false));
        const BackendAnswer answer = QCoro::waitFor(Backend::send(Backend::request(path, {}, body, token)));
        return {answer.status, QJsonDocument::fromJson(answer.body)};
    }

    // The backend's wall clock: tokens last an hour from the moment the test chooses.
    fakes::ManualClock clock{QDateTime::currentDateTimeUtc()};
    // Short, so that a test sees both sides of the sign-in throttle.
    std::chrono::milliseconds longestSignInWait{300};
    std::chrono::milliseconds signInWindow{60'000};
    fakes::FakeSecretStore secrets;
    SessionStore store{&secrets};
    Account *account = nullptr;
    std::unique_ptr<localbackend::LocalBackend> backend;
};
