#pragma once

#include "account/account.h"
#include "account/backend.h"
#include "account/session_store.h"
#include "localbackend/local_backend.h"

#include "fakes/fake_clock.h"
#include "fakes/fake_secret_store.h"
#include "support/temp_home.h"

#include <QElapsedTimer>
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
        localbackend::LocalBackend::Options options;
        options.dataDir = dataDir();
        options.modelFile = modelFile;
        options.loader = std::move(loader);
        options.findModel = std::move(findModel);
        options.clock = &clock;
        options.wrongPasswordPause = wrongPasswordPause;
        options.signInSource = signInSource;
        backend = std::make_unique<localbackend::LocalBackend>(std::move(options));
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

    // How long one right password takes on this machine at this moment (a slow hash, by
    // design), in ms, signed out again after; -1 when it did not sign in. Delays the backend
    // adds are measured on top of it.
    qint64 msOfOneRightSignIn(const QString &email, const QString &password)
    {
        QElapsedTimer alone;
        alone.start();
        signIn(email, password);
        const qint64 spent = alone.elapsed();
        const bool connected = account->state().isConnected();
        account->signOut(std::nullopt, false);
        return connected ? spent : -1;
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
    std::chrono::milliseconds wrongPasswordPause{1000};
    // Empty: the local user of the connection's other end, as in the program.
    std::function<QString(const loopback_http::HttpRequest &)> signInSource;
    fakes::FakeSecretStore secrets;
    SessionStore store{&secrets};
    Account *account = nullptr;
    std::unique_ptr<localbackend::LocalBackend> backend;
};
