/*
 * Checks the shared UploadHandover tracker that Backend::send registers each request body with.
 * pending() counts bodies not yet handed over, and whenSent() calls back through a context object
 * once nothing is pending or once its limit passes. waitForCallBack measures how long that
 * call-back took. The first test uses the fake backend with a delayed answer to show that a body
 * counts as sent before the answer comes. The second uses a raw listener that never reads, so a
 * large body stays pending until its exchange is aborted.
 */
#include "account/upload_handover.h"

#include "account/backend.h"
#include "fakes/fake_backend.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

using namespace std::chrono_literals;

const QByteArray publishableKey = QByteArrayLiteral("sb_publishable_test_key_0123456789abcdefghijk");

// How long after the call whenSent() called back; none when it did not within `within`.
std::optional<qint64> waitForCallBack(QObject *context, std::chrono::milliseconds limit, int within = 5000)
{
    bool called = false;
    // The timer starts before whenSent() so that `after` also covers a call-back made at once.
    QElapsedTimer waited;
    waited.start();
    qint64 after = 0;
    UploadHandover::shared().whenSent(context, limit, [&] {
        called = true;
        after = waited.elapsed();
    });
    // qWaitFor runs the event loop, so sockets and timers progress while waiting. `within` (ms)
    // bounds this wait apart from the handover's own `limit`.
    if (!QTest::qWaitFor([&] { return called; }, within))
        return std::nullopt;
    return after;
}

TEST(UploadHandover, ABodyCountsAsSentOnceItHasGoneOutNotWhenTheAnswerComes)
{
    fakes::FakeBackend server;
    Backend::configure({server.url(), publishableKey});
    server.setAnswer(
        QStringLiteral("/rest/v1/rpc/slow"), fakes::ScriptedAnswer::json(200, QJsonObject{}, 2000ms));
    BackendCall call = Backend::request(QStringLiteral("rest/v1/rpc/slow"), {}, {});
    // The server holds its answer for 2000 ms, so the exchange is still open while this 256 KiB
    // body goes out.
    call.body = QByteArray(256 * 1024, 'a');

    QCoro::Task<BackendAnswer> exchange = Backend::send(call);
    // The body is registered as soon as send() is called, before the event loop has run.
    EXPECT_EQ(UploadHandover::shared().pending(), 1);
    QObject context;
    const std::optional<qint64> after = waitForCallBack(&context, 10s);
    ASSERT_TRUE(after);
    // Under 1500 ms while the answer is held for 2000 ms: the call-back came from the body
    // leaving, not from the answer.
    EXPECT_LT(*after, 1500);
    EXPECT_EQ(UploadHandover::shared().pending(), 0);

    const BackendAnswer answer = QCoro::waitFor(std::move(exchange));
    EXPECT_TRUE(answer.success());
    // The server got the whole body, 262144 bytes.
    EXPECT_EQ(server.requests(QStringLiteral("/rest/v1/rpc/slow")).value(0).body.size(), call.body.size());
}

// A peer that takes the connection and never reads: a body larger than the connection's
// buffers never goes out, and the wait gives up at its limit; the exchange's end lets go.
TEST(UploadHandover, TheWaitEndsAtItsLimitAndTheBodyIsForgottenWithItsExchange)
{
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    // Declared after `silent`, so these sockets are destroyed before the server. Keeping them open
    // holds the connection without reading from it.
    std::vector<std::unique_ptr<QTcpSocket>> held;
    QObject::connect(&silent, &QTcpServer::newConnection, [&] {
        while (QTcpSocket *socket = silent.nextPendingConnection())
            held.emplace_back(socket);
    });
    Backend::configure(
        {QUrl(QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort())), publishableKey});
    BackendCall call = Backend::request(QStringLiteral("rest/v1/rpc/held"), {}, {});
    // 64 MiB cannot fit in the connection's buffers while the peer reads nothing, so the body
    // never fully goes out.
    call.body = QByteArray(64 * 1024 * 1024, 'a');
    // The abort handle is how the test ends the exchange later.
    call.abort = std::make_shared<BackendAbort>();

    QCoro::Task<BackendAnswer> exchange = Backend::send(call);
    QObject context;
    const std::optional<qint64> after = waitForCallBack(&context, 300ms);
    ASSERT_TRUE(after);
    // The call-back came at the 300 ms limit (280 leaves timer slack) while the body was still
    // pending.
    EXPECT_GE(*after, 280);
    EXPECT_EQ(UploadHandover::shared().pending(), 1);

    // Whoever waits is gone before the limit: nothing is called.
    auto gone = std::make_unique<QObject>();
    bool called = false;
    UploadHandover::shared().whenSent(gone.get(), 50ms, [&] { called = true; });
    gone.reset();
    // 150 ms lets the 50 ms limit pass after its context is gone.
    QTest::qWait(150);
    EXPECT_FALSE(called);

    call.abort->abort();
    // An aborted exchange reports that the server was not reached, and the body leaves the pending
    // count.
    EXPECT_FALSE(QCoro::waitFor(std::move(exchange)).reached);
    EXPECT_EQ(UploadHandover::shared().pending(), 0);
    // With nothing pending, a new wait calls back at once. value_or(10000) turns a missing
    // call-back into a failure.
    EXPECT_TRUE(waitForCallBack(&context, 10s).value_or(10000) < 1000);
}

} // namespace
