#include "account/upload_handover.h"

#include "account/backend.h"
#include "fakes/fake_backend.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace std::chrono_literals;

const QByteArray key = QByteArrayLiteral("sb_publishable_test_key_0123456789abcdefghijk");

TEST(UploadHandover, ABodyCountsAsSentOnceItHasGoneOutNotWhenTheAnswerComes)
{
    fakes::FakeBackend server;
    Backend::configure({server.url(), key});
    server.setAnswer(
        QStringLiteral("/rest/v1/rpc/slow"), fakes::ScriptedAnswer::json(200, QJsonObject{}, 2000ms));
    BackendCall call = Backend::request(QStringLiteral("rest/v1/rpc/slow"), {}, {});
    call.body = QByteArray(256 * 1024, 'a');

    QCoro::Task<BackendAnswer> exchange = Backend::send(call);
    EXPECT_EQ(UploadHandover::shared().pending(), 1);
    QElapsedTimer waited;
    waited.start();
    QCoro::waitFor(UploadHandover::shared().sent(10s));
    EXPECT_LT(waited.elapsed(), 1500);
    EXPECT_EQ(UploadHandover::shared().pending(), 0);

    const BackendAnswer answer = QCoro::waitFor(std::move(exchange));
    EXPECT_TRUE(answer.success());
    EXPECT_EQ(server.requests(QStringLiteral("/rest/v1/rpc/slow")).value(0).body.size(), call.body.size());
}

// A peer that takes the connection and never reads: a body larger than the connection's
// buffers never goes out, and the wait gives up at its limit; the exchange's end lets go.
TEST(UploadHandover, TheWaitEndsAtItsLimitAndTheBodyIsForgottenWithItsExchange)
{
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    std::vector<std::unique_ptr<QTcpSocket>> held;
    QObject::connect(&silent, &QTcpServer::newConnection, [&] {
        while (QTcpSocket *socket = silent.nextPendingConnection())
            held.emplace_back(socket);
    });
    Backend::configure({QUrl(QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort())), key});
    BackendCall call = Backend::request(QStringLiteral("rest/v1/rpc/held"), {}, {});
    call.body = QByteArray(64 * 1024 * 1024, 'a');
    call.abort = std::make_shared<BackendAbort>();

    QCoro::Task<BackendAnswer> exchange = Backend::send(call);
    QElapsedTimer waited;
    waited.start();
    QCoro::waitFor(UploadHandover::shared().sent(300ms));
    EXPECT_GE(waited.elapsed(), 280);
    EXPECT_EQ(UploadHandover::shared().pending(), 1);

    call.abort->abort();
    EXPECT_FALSE(QCoro::waitFor(std::move(exchange)).reached);
    EXPECT_EQ(UploadHandover::shared().pending(), 0);
}

} // namespace
