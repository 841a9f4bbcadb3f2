// The loopback server against hostile and clumsy clients: what it refuses before keeping any
// of it, how it keeps serving others while slow clients hang on, and how a handler learns that
// its client has gone.
#include "loopback_http/loopback_http_server.h"
#include "raw_http_client.h"
#include "support/wait_until.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

using loopback_http::HttpAnswer;
using loopback_http::HttpRequest;
using loopback_http::LoopbackHttpServer;
using loopback_http::RequestPlan;
using namespace std::chrono_literals;

namespace {

constexpr std::size_t limit = 1024 * 1024;

// A server whose handler counts the requests it sees.
struct CountingServer {
    std::atomic<int> handled{0};
    std::unique_ptr<LoopbackHttpServer> server;

    explicit CountingServer(LoopbackHttpServer::Options options = {})
    {
        server = std::make_unique<LoopbackHttpServer>(
            [this](const HttpRequest &) {
                ++handled;
                return HttpAnswer::json(200, QJsonObject{{QStringLiteral("ok"), true}});
            },
            std::move(options));
        EXPECT_TRUE(server->start());
    }
    quint16 port() const { return server->port(); }
};

LoopbackHttpServer::Options small()
{
    LoopbackHttpServer::Options options;
    options.maxBodyBytes = limit;
    return options;
}

} // namespace

TEST(LoopbackLimits, OversizedRequestsAreRefusedWithoutReachingTheHandler)
{
    const QByteArray post = "POST /x HTTP/1.1\r\nHost: h\r\n";
    const struct {
        const char *what;
        QByteArray head;
        QByteArray endless; // sent after the head until the server stops taking it
        int status;
    } cases[] = {
        {"a request line without its end", "POST /", QByteArray(4096, 'a'), 414},
        {"endless headers", post, "X-Padding: " + QByteArray(1000, 'p') + "\r\n", 431},
        {"an announced length over the limit", post + "Content-Length: 1048577\r\n\r\n", {}, 413},
        {"chunks beyond the limit", post + "Transfer-Encoding: chunked\r\n\r\n",
            "1000\r\n" + QByteArray(0x1000, 'c') + "\r\n", 413},
        {"one huge chunk", post + "Transfer-Encoding: chunked\r\n\r\n7fffffffffff\r\n", QByteArray(4096, 'c'),
            413},
        {"a length and chunks", post + "Content-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n", {}, 400},
        {"two lengths", post + "Content-Length: 5\r\nContent-Length: 6\r\n\r\n", {}, 400},
        {"an unknown transfer coding", post + "Transfer-Encoding: gzip\r\n\r\n", {}, 501},
        {"a request line in pieces", "POST\r\n\r\n", {}, 400},
    };
    CountingServer server(small());
    for (const auto &one : cases) {
        RawHttpClient client(server.port());
        ASSERT_TRUE(client.send(one.head)) << one.what;
        if (!one.endless.isEmpty()) {
            // Sent from another thread: the server answers, then stops reading.
            std::thread flood(
                [&client, &one] { client.sendRepeated(one.endless, qint64(64) * 1024 * 1024); });
            const QByteArray answer = client.readAnswer(5s);
            flood.join();
            EXPECT_EQ(statusOf(answer), one.status) << one.what;
        } else {
            EXPECT_EQ(statusOf(client.readAnswer(5s)), one.status) << one.what;
        }
    }
    EXPECT_EQ(server.handled, 0);
}

TEST(LoopbackLimits, WellFormedBodiesOfEveryFramingReachTheHandler)
{
    QByteArray seen;
    LoopbackHttpServer server(
        [&seen](const HttpRequest &request) {
            seen = request.body;
            return HttpAnswer::json(200, QJsonObject{});
        },
        small());
    ASSERT_TRUE(server.start());
    const struct {
        QByteArray request;
        QByteArray body;
    } cases[] = {
        {"POST /x HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello", "hello"},
        {"POST /x HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n3;ext=1\r\nhel\r\n2\r\nlo\r\n0\r\nT: "
         "v\r\n\r\n",
            "hello"},
        {"POST /x HTTP/1.0\r\n\r\n", ""},
    };
    for (const auto &one : cases) {
        RawHttpClient client(server.port());
        ASSERT_TRUE(client.send(one.request));
        EXPECT_EQ(statusOf(client.readAnswer(5s)), 200) << one.request.constData();
        EXPECT_EQ(seen, one.body);
    }
}

// Every line of a request, in its head and in its chunked framing, ends with CR LF, and is
// bounded alike whether the request comes in one write or a byte at a time: the handler sees
// the same request, or none and the same refusal.
TEST(LoopbackLimits, BareLineFeedsAreRefusedWholeOrByteByByte)
{
    struct Seen {
        QByteArray body;
        QByteArray length;
    };
    std::optional<Seen> seen;
    std::mutex seenLock;
    LoopbackHttpServer server(
        [&](const HttpRequest &request) {
            const std::lock_guard guard(seenLock);
            seen = Seen{request.body, request.header("content-length")};
            return HttpAnswer::json(200, QJsonObject{});
        },
        small());
    ASSERT_TRUE(server.start());
    const QByteArray chunked = "POST /x HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n";
    const struct {
        const char *what;
        QByteArray request;
        int status;
        QByteArray body;
    } cases[] = {
        {"a length", "POST /x HTTP/1.1\r\nHost: a\r\nContent-Length: 5\r\n\r\nhello", 200, "hello"},
        {"a length after a bare line feed", "POST /x HTTP/1.1\r\nHost: a\n\r\nContent-Length: 5\r\n\r\nhello",
            400, {}},
        {"chunks", chunked + "5\r\nhello\r\n0\r\n\r\n", 200, "hello"},
        {"a chunk size ended by a bare line feed", chunked + "5\nhello\r\n0\r\n\r\n", 400, {}},
        {"a chunk ended by a bare line feed", chunked + "5\r\nhello\n0\r\n\r\n", 400, {}},
        {"a trailer ended by a bare line feed", chunked + "5\r\nhello\r\n0\r\nT: v\n\r\n", 400, {}},
        {"a chunk line over its bound", chunked + "5;" + QByteArray(1100, 'x') + "\r\nhello\r\n0\r\n\r\n",
            400, {}},
    };
    for (const auto &one : cases) {
        for (const bool byteByByte : {false, true}) {
            const std::string how = std::string(one.what) + (byteByByte ? ", byte by byte" : ", whole");
            seen.reset();
            RawHttpClient client(server.port());
            if (byteByByte) {
                // Each byte in a segment of its own, with time for the server to read it alone.
                const int noDelay = 1;
                ::setsockopt(client.socket(), IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof(noDelay));
                for (const char byte : one.request) {
                    if (!client.send(QByteArray(1, byte)))
                        break;
                    std::this_thread::sleep_for(200us);
                }
            } else {
                client.send(one.request);
            }
            EXPECT_EQ(statusOf(client.readAnswer(5s)), one.status) << how;
            const std::lock_guard guard(seenLock);
            if (one.status != 200) {
                EXPECT_FALSE(seen.has_value()) << how;
                continue;
            }
            ASSERT_TRUE(seen.has_value()) << how;
            EXPECT_EQ(seen->body, one.body) << how;
            EXPECT_EQ(seen->length, one.request.contains("Content-Length") ? "5" : "") << how;
        }
    }
}

TEST(LoopbackLimits, ARequestRefusedFromItsHeadersIsAnsweredBeforeItsBodyIsSent)
{
    LoopbackHttpServer::Options options = small();
    options.plan = [](const HttpRequest &request) {
        if (request.bearerToken() != "good")
            return RequestPlan::answerNow(HttpAnswer::json(401, QJsonObject{}));
        return RequestPlan::upload(limit, true);
    };
    CountingServer server(std::move(options));
    RawHttpClient client(server.port());
    ASSERT_TRUE(client.send("POST /x HTTP/1.1\r\nContent-Length: 1000000\r\n\r\n"));
    EXPECT_EQ(statusOf(client.readAnswer(3s)), 401);
    EXPECT_EQ(server.handled, 0);
}

// What a plan allows a request to send: a body of its own within its limit reaches the
// handler, one over it is refused from its announced length or as its chunks come, and a
// plan without a body refuses any.
TEST(LoopbackLimits, APlanBoundsTheBodyOfItsRequest)
{
    LoopbackHttpServer::Options options = small();
    options.plan = [](const HttpRequest &request) {
        if (request.path == QStringLiteral("/none"))
            return RequestPlan::smallBody(0);
        return RequestPlan::smallBody(16);
    };
    QByteArray seen;
    LoopbackHttpServer server(
        [&seen](const HttpRequest &request) {
            seen = request.body;
            return HttpAnswer::json(200, QJsonObject{});
        },
        options);
    ASSERT_TRUE(server.start());
    const struct {
        QByteArray request;
        int status;
        QByteArray body;
    } cases[] = {
        {"POST /small HTTP/1.1\r\nContent-Length: 16\r\n\r\n0123456789abcdef", 200, "0123456789abcdef"},
        {"POST /small HTTP/1.1\r\nContent-Length: 17\r\n\r\n0123456789abcdefg", 413, {}},
        {"POST /small HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n11\r\n0123456789abcdefg\r\n0\r\n\r\n",
            413, {}},
        {"POST /none HTTP/1.1\r\nContent-Length: 1\r\n\r\nx", 413, {}},
        {"GET /none HTTP/1.1\r\n\r\n", 200, ""},
    };
    for (const auto &one : cases) {
        seen = "not reached";
        RawHttpClient client(server.port());
        ASSERT_TRUE(client.send(one.request));
        EXPECT_EQ(statusOf(client.readAnswer(3s)), one.status) << one.request.constData();
        if (one.status == 200)
            EXPECT_EQ(seen, one.body) << one.request.constData();
        else
            EXPECT_EQ(seen, "not reached") << one.request.constData();
    }
}

TEST(LoopbackLimits, BodiesBeyondWhatAllConnectionsMayHoldAreAnsweredBusy)
{
    std::atomic<bool> release{false};
    std::atomic<int> inside{0};
    LoopbackHttpServer::Options options = small();
    options.maxBodyBytesInFlight = limit;
    LoopbackHttpServer server(
        [&](const HttpRequest &) {
            ++inside;
            while (!release)
                std::this_thread::sleep_for(5ms);
            return HttpAnswer::json(200, QJsonObject{});
        },
        options);
    ASSERT_TRUE(server.start());
    const QByteArray upload = "POST /x HTTP/1.1\r\nContent-Length: 800000\r\n\r\n" + QByteArray(800000, 'u');
    RawHttpClient first(server.port());
    ASSERT_TRUE(first.send(upload));
    for (int i = 0; i < 400 && inside == 0; ++i)
        std::this_thread::sleep_for(5ms);
    ASSERT_EQ(inside, 1);

    RawHttpClient second(server.port());
    second.send(upload);
    EXPECT_EQ(statusOf(second.readAnswer(3s)), 503);
    release = true;
    EXPECT_EQ(statusOf(first.readAnswer(3s)), 200);

    // The first one's share is given back once it is answered.
    RawHttpClient third(server.port());
    ASSERT_TRUE(third.send(upload));
    EXPECT_EQ(statusOf(third.readAnswer(3s)), 200);
}

TEST(LoopbackLimits, SlowClientsNeitherStopOthersNorOutliveTheirDeadline)
{
    // Deadlines long beside any scheduling delay: a request served only once a slow client has
    // been cut off waits at least one of them, one served at once far less.
    LoopbackHttpServer::Options options;
    options.headDeadline = 3000ms;
    options.bodyDeadlineFloor = 3000ms;
    CountingServer server(options);

    // Half trickle their headers, half announce a body and trickle it.
    std::vector<std::unique_ptr<RawHttpClient>> slow;
    for (int i = 0; i < 32; ++i) {
        slow.push_back(std::make_unique<RawHttpClient>(server.port()));
        slow.back()->send(i % 2 ? QByteArray("POST /x HTTP/1.1\r\nContent-Length: 100000\r\n\r\n")
                                : QByteArray("POST /x HTTP/1.1\r\nX-Slow: "));
    }
    std::atomic<bool> trickling{true};
    std::thread trickle([&] {
        while (trickling) {
            for (auto &client : slow)
                client->send("a");
            std::this_thread::sleep_for(100ms);
        }
    });

    QElapsedTimer timer;
    timer.start();
    RawHttpClient real(server.port());
    ASSERT_TRUE(real.send("GET /x HTTP/1.1\r\n\r\n"));
    EXPECT_EQ(statusOf(real.readAnswer(10s)), 200);
    // Halfway between at once and the head deadline.
    EXPECT_LT(timer.elapsed(), 1500);

    // Each slow one is cut off at its deadline (the body's, 3.4 s with its size), however
    // steadily it trickles; one that outlived it would trickle on for good.
    const auto cutBy = std::chrono::steady_clock::now() + 10s;
    int cut = 0;
    for (auto &client : slow) {
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(cutBy - std::chrono::steady_clock::now());
        cut += client->closedWithin(std::max(left, 0ms)) ? 1 : 0;
    }
    trickling = false;
    trickle.join();
    EXPECT_EQ(cut, 32);
    EXPECT_EQ(server.handled, 1);
}

TEST(LoopbackLimits, AHandlerLearnsThatItsClientHasGone)
{
    std::atomic<bool> started{false};
    std::atomic<bool> stopSeen{false};
    LoopbackHttpServer server(
        [&](const HttpRequest &request) {
            started = true;
            // Left alone, the work would go on for half a minute.
            for (int i = 0; i < 3000 && !request.stop.stop_requested(); ++i)
                std::this_thread::sleep_for(10ms);
            stopSeen = request.stop.stop_requested();
            return HttpAnswer::json(200, QJsonObject{});
        },
        {});
    ASSERT_TRUE(server.start());
    auto client = std::make_unique<RawHttpClient>(server.port());
    ASSERT_TRUE(client->send("POST /x HTTP/1.1\r\nContent-Length: 2\r\n\r\nhi"));
    ASSERT_TRUE(test_support::waitUntil([&] { return started.load(); }, 20'000, 5ms));
    client.reset();
    // Within seconds of the hang-up, not at the work's own end half a minute on.
    EXPECT_TRUE(test_support::waitUntil([&] { return stopSeen.load(); }, 10'000, 5ms));
}

// The watch on a connection ends with its handler: an answer leaves as soon as it is ready.
// With a handler that works 20 ms, each exchange took 100 ms when its answer waited for the
// watch's 0.1 s poll to end. The median of eleven exchanges is held to halfway between: a
// loaded machine that delays a few of them cannot move it, a watch that holds every answer
// back does.
TEST(LoopbackLimits, AnAnswerLeavesAsSoonAsItsHandlerReturns)
{
    std::atomic<int> handled{0};
    LoopbackHttpServer server(
        [&handled](const HttpRequest &) {
            std::this_thread::sleep_for(20ms);
            ++handled;
            return HttpAnswer::json(200, QJsonObject{});
        },
        LoopbackHttpServer::Options{});
    ASSERT_TRUE(server.start());
    std::vector<qint64> spent;
    for (int i = 0; i < 11; ++i) {
        QElapsedTimer exchange;
        exchange.start();
        RawHttpClient client(server.port());
        ASSERT_TRUE(client.send("GET /x HTTP/1.1\r\nHost: h\r\n\r\n"));
        ASSERT_EQ(statusOf(client.readAnswer(5s)), 200);
        spent.push_back(exchange.elapsed());
    }
    std::sort(spent.begin(), spent.end());
    EXPECT_LT(spent[spent.size() / 2], 60)
        << "fastest " << spent.front() << " ms, slowest " << spent.back() << " ms";
    EXPECT_EQ(handled, 11);
}
