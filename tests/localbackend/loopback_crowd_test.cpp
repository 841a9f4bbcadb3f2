// The loopback server's places against local processes that take them and never finish:
// connections that send part of a head, and requests that show no credentials and hold their
// thread.
#include "loopback_http/loopback_http_server.h"
#include "loopback_http/loopback_peer.h"
#include "raw_http_client.h"
#include "support/wait_until.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include <unistd.h>

using loopback_http::HttpAnswer;
using loopback_http::HttpRequest;
using loopback_http::LoopbackHttpServer;
using loopback_http::RequestPlan;
using namespace std::chrono_literals;

namespace {

HttpAnswer okAnswer()
{
    return HttpAnswer::json(200, QJsonObject{{QStringLiteral("ok"), true}});
}

} // namespace

// With the real default, a client that trickles its headers is answered 408 and let go about
// three seconds after it connected: the bytes it keeps sending do not buy it more time.
TEST(LoopbackCrowd, TheHeadMustArriveWithinTheDefaultDeadlineOfItsConnection)
{
    LoopbackHttpServer server([](const HttpRequest &) { return okAnswer(); }, LoopbackHttpServer::Options{});
    ASSERT_TRUE(server.start());
    QElapsedTimer since;
    since.start();
    RawHttpClient client(server.port());
    ASSERT_TRUE(client.send("GET /x HTTP/1.1\r\n"));
    QByteArray answer;
    while (since.elapsed() < 6000 && answer.isEmpty()) {
        client.send("X-Slow: a\r\n");
        answer = client.readAnswer(200ms);
    }
    const qint64 cut = since.elapsed();
    EXPECT_EQ(statusOf(answer), 408);
    EXPECT_GE(cut, 2500);
    EXPECT_LT(cut, 5000);
}

// More clients than the server lets wait, re-opening as they are closed, never finish their
// heads: whoever sends a whole request is served all the same, and the waiting ones are let
// go oldest first.
TEST(LoopbackCrowd, ClientsThatNeverFinishTheirHeadsLeaveRoomForWholeRequests)
{
    std::atomic<int> handled{0};
    LoopbackHttpServer server(
        [&handled](const HttpRequest &) {
            ++handled;
            return okAnswer();
        },
        LoopbackHttpServer::Options{});
    ASSERT_TRUE(server.start());
    const SlowCrowd crowd(server.port(), 140, "POST /x HTTP/1.1\r\n");
    for (int i = 0; i < 200 && crowd.closedByServer() < 20; ++i)
        std::this_thread::sleep_for(10ms);
    ASSERT_GE(crowd.closedByServer(), 20) << "the crowd never filled the waiting places";

    for (int i = 0; i < 5; ++i) {
        QElapsedTimer spent;
        spent.start();
        RawHttpClient client(server.port());
        ASSERT_TRUE(client.send("GET /x HTTP/1.1\r\nHost: h\r\n\r\n"));
        EXPECT_EQ(statusOf(client.readAnswer(3s)), 200);
        EXPECT_LT(spent.elapsed(), 2000);
    }
    EXPECT_EQ(handled, 5);
}

TEST(LoopbackCrowd, TheConnectionThatWaitedLongestMakesRoomForANewcomer)
{
    LoopbackHttpServer::Options options;
    options.maxWaitingConnections = 3;
    LoopbackHttpServer server([](const HttpRequest &) { return okAnswer(); }, options);
    ASSERT_TRUE(server.start());
    std::vector<std::unique_ptr<RawHttpClient>> idle;
    for (int i = 0; i < 3; ++i) {
        idle.push_back(std::make_unique<RawHttpClient>(server.port()));
        ASSERT_TRUE(idle.back()->send("GET /x HTTP/1.1\r\n"));
        std::this_thread::sleep_for(20ms);
    }
    RawHttpClient newcomer(server.port());
    ASSERT_TRUE(newcomer.send("GET /x HTTP/1.1\r\n\r\n"));
    EXPECT_EQ(statusOf(newcomer.readAnswer(2s)), 200);
    EXPECT_EQ(statusOf(idle[0]->readAnswer(1s)), 503);
    EXPECT_FALSE(idle[1]->closedWithin(100ms));
    EXPECT_FALSE(idle[2]->closedWithin(100ms));
}

// Requests that show no credentials hold every ordinary place (their handler does not
// return): one more of them is answered busy, while a proven request still has places of
// its own, and gets its place back once the one before it is done.
TEST(LoopbackCrowd, ProvenRequestsKeepPlacesOfTheirOwn)
{
    std::atomic<bool> release{false};
    std::atomic<int> holding{0};
    LoopbackHttpServer::Options options;
    options.maxConnections = 4;
    options.provenConnections = 2;
    options.plan = [](const HttpRequest &request) {
        return RequestPlan::smallBody(0, request.bearerToken() == "good");
    };
    LoopbackHttpServer server(
        [&](const HttpRequest &request) {
            if (request.bearerToken() != "good") {
                ++holding;
                while (!release && !request.stop.stop_requested())
                    std::this_thread::sleep_for(5ms);
            }
            return okAnswer();
        },
        options);
    ASSERT_TRUE(server.start());

    std::vector<std::unique_ptr<RawHttpClient>> unknown;
    for (int i = 0; i < 4; ++i) {
        unknown.push_back(std::make_unique<RawHttpClient>(server.port()));
        ASSERT_TRUE(unknown.back()->send("GET /x HTTP/1.1\r\n\r\n"));
    }
    ASSERT_TRUE(test_support::waitUntil([&] { return holding == 4; }, 20'000, 2ms));

    RawHttpClient oneMore(server.port());
    ASSERT_TRUE(oneMore.send("GET /x HTTP/1.1\r\n\r\n"));
    EXPECT_EQ(statusOf(oneMore.readAnswer(10s)), 503);
    for (int i = 0; i < 3; ++i) {
        RawHttpClient proven(server.port());
        ASSERT_TRUE(proven.send("GET /x HTTP/1.1\r\nAuthorization: Bearer good\r\n\r\n"));
        EXPECT_EQ(statusOf(proven.readAnswer(10s)), 200);
        proven.close();
        // The client has its answer before the server's thread is done with the connection
        // (it drops what the client may still send, then closes): the place comes back then.
        EXPECT_TRUE(test_support::waitUntil([&] { return server.placesTaken() == 4; }, 20'000, 2ms))
            << server.placesTaken();
    }
    EXPECT_EQ(holding, 4);

    release = true;
    for (auto &client : unknown)
        EXPECT_EQ(statusOf(client->readAnswer(10s)), 200);
}

// The server tells the handler which local user's process is calling.
TEST(LoopbackCrowd, AHandlerKnowsTheLocalUserOfItsClient)
{
    std::atomic<long long> seen{-1};
    LoopbackHttpServer server(
        [&seen](const HttpRequest &request) {
            seen = loopback_http::peerUid(request.ends).value_or(-2);
            return okAnswer();
        },
        LoopbackHttpServer::Options{});
    ASSERT_TRUE(server.start());
    RawHttpClient client(server.port());
    ASSERT_TRUE(client.send("GET /x HTTP/1.1\r\n\r\n"));
    EXPECT_EQ(statusOf(client.readAnswer(2s)), 200);
    EXPECT_EQ(seen, static_cast<long long>(::getuid()));
}
