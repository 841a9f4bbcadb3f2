/*
 * Exercises the backend client from the outside. Each request builder is sent through
 * Backend::send to a fake HTTP server that records what arrives, and the test compares the method,
 * path, query, headers and JSON body with an expected shape. Other tests script the server's
 * answers to check how send reports the status and body, an unreachable host, the idle and
 * whole-exchange time limits, a network manager that goes away mid-exchange, and answers larger
 * than a call's byte bound. Backend is configured through static calls, so each test sets it up
 * again before sending.
 */
#include "account/backend.h"

#include "fakes/chunked_answer.h"
#include "fakes/fake_backend.h"
#include "support/peak_memory.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>

#include <gtest/gtest.h>

#include <qcorotask.h>

#include <functional>

namespace {

// Publishable key given to Backend::configure; the shape test expects it back verbatim in the
// apikey header of every request.
const QByteArray key = QByteArrayLiteral("sb_publishable_test_key_0123456789abcdefghijk");

class BackendTest : public ::testing::Test {
protected:
    // Backend's configuration is process-wide, so each test points it at its own fake server
    // before anything is sent.
    void SetUp() override { Backend::configure({server.url(), key}); }
    // Scripts an empty 200 answer so the exchange completes, sends the call, and returns the last
    // request the server recorded for that path. If nothing arrived, a default RecordedRequest
    // comes back, so the field checks fail instead of indexing an empty list.
    fakes::RecordedRequest sendAndRecord(BackendCall call)
    {
        const QString path = call.request.url().path();
        server.setAnswer(path, fakes::ScriptedAnswer::json(200, QJsonObject{}));
        QCoro::waitFor(Backend::send(std::move(call)));
        const auto seen = server.requests(path);
        return seen.isEmpty() ? fakes::RecordedRequest{} : seen.last();
    }
    fakes::FakeBackend server;
};

// One row of the shape table: a builder, and the path, query, JSON body and Authorization value
// the server must see for it.
struct Shape {
    const char *name;
    std::function<BackendCall()> build;
    QString path;
    QString query;
    QJsonObject body;
    QByteArray authorization; // empty: no header at all
};

// Joins the fixture with gtest's value parameters, so each Shape row runs as a test of its own.
class RequestShape : public BackendTest, public ::testing::WithParamInterface<Shape> { };

TEST_P(RequestShape, IsExactlyAsTheBackendExpects)
{
    const Shape &shape = GetParam();
    // These checks apply to every builder: each request is a POST, carries the apikey and a JSON
    // content type, and never carries a Cookie.
    const fakes::RecordedRequest seen = sendAndRecord(shape.build());
    EXPECT_EQ(seen.method, QByteArrayLiteral("POST"));
    EXPECT_EQ(seen.path, shape.path);
    EXPECT_EQ(seen.query, shape.query);
    EXPECT_EQ(seen.header("apikey"), key);
    EXPECT_EQ(seen.header("Content-Type"), QByteArrayLiteral("application/json"));
    EXPECT_EQ(seen.json(), shape.body);
    // Presence is checked apart from the value, so that an empty header differs from no header.
    // Rows with an empty authorization expect the header to be absent.
    EXPECT_EQ(seen.hasHeader("Authorization"), !shape.authorization.isEmpty());
    EXPECT_EQ(seen.header("Authorization"), shape.authorization);
    EXPECT_FALSE(seen.hasHeader("Cookie"));
}

// The lambda at the end names each instance after its row. Login, refresh, resend and verify carry
// no token; the two Backend::request rows pass one and expect it as "Bearer <token>".
INSTANTIATE_TEST_SUITE_P(Builders, RequestShape,
    ::testing::Values(
        Shape{"Login",
            [] { return Backend::login(QStringLiteral("ana@example.org"), QStringLiteral("p w")); },
            QStringLiteral("/auth/v1/token"), QStringLiteral("grant_type=password"),
            QJsonObject{{QStringLiteral("email"), QStringLiteral("ana@example.org")},
                {QStringLiteral("password"), QStringLiteral("p w")}},
            {}},
        Shape{"Refresh", [] { return Backend::refresh(QStringLiteral("R-1")); },
            QStringLiteral("/auth/v1/token"), QStringLiteral("grant_type=refresh_token"),
            QJsonObject{{QStringLiteral("refresh_token"), QStringLiteral("R-1")}}, {}},
        Shape{"Resend", [] { return Backend::resend(QStringLiteral("ana@example.org")); },
            QStringLiteral("/auth/v1/resend"), QString(),
            QJsonObject{{QStringLiteral("type"), QStringLiteral("signup")},
                {QStringLiteral("email"), QStringLiteral("ana@example.org")}},
            {}},
        Shape{"Verify",
            [] { return Backend::verify(QStringLiteral("ana@example.org"), QStringLiteral("123456")); },
            QStringLiteral("/auth/v1/verify"), QString(),
            QJsonObject{{QStringLiteral("type"), QStringLiteral("signup")},
                {QStringLiteral("email"), QStringLiteral("ana@example.org")},
                {QStringLiteral("token"), QStringLiteral("123456")}},
            {}},
        Shape{"Logout",
            [] {
                // Given without a leading slash, the path is still recorded as /auth/v1/logout, so
                // request resolves it under the base address.
                return Backend::request(
                    QStringLiteral("auth/v1/logout"), {}, QJsonObject(), QStringLiteral("A-1"));
            },
            QStringLiteral("/auth/v1/logout"), QString(), QJsonObject{}, QByteArrayLiteral("Bearer A-1")},
        Shape{"ProcedureWithQuery",
            [] {
                // Query items go in as pairs and arrive as "select=*", and the body keeps its
                // single field.
                return Backend::request(QStringLiteral("rest/v1/rpc/lire_stats_autres"),
                    {{QStringLiteral("select"), QStringLiteral("*")}},
                    QJsonObject{{QStringLiteral("p_app"), QStringLiteral("parlio")}}, QStringLiteral("A-2"));
            },
            QStringLiteral("/rest/v1/rpc/lire_stats_autres"), QStringLiteral("select=*"),
            QJsonObject{{QStringLiteral("p_app"), QStringLiteral("parlio")}},
            QByteArrayLiteral("Bearer A-2")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(BackendTest, LogoutBodyIsTheEmptyObject)
{
    // An empty QJsonObject body must reach the server as the two bytes "{}", not as an empty body.
    const auto seen = sendAndRecord(
        Backend::request(QStringLiteral("auth/v1/logout"), {}, QJsonObject(), QStringLiteral("A")));
    EXPECT_EQ(seen.body, QByteArrayLiteral("{}"));
}

TEST_F(BackendTest, BaseAddressWithAPathKeepsIt)
{
    QUrl base = server.url();
    // A base address with a path: the request must land under it, at /project/auth/v1/resend, and
    // not at the server root.
    base.setPath(QStringLiteral("/project/"));
    Backend::configure({base, key});
    // A default ScriptedAnswer is enough here, since only the hit count at the prefixed path is
    // checked.
    server.setAnswer(QStringLiteral("/project/auth/v1/resend"), {});
    QCoro::waitFor(Backend::send(Backend::resend(QStringLiteral("a@b.c"))));
    EXPECT_EQ(server.count(QStringLiteral("/project/auth/v1/resend")), 1);
}

TEST_F(BackendTest, AnswerCarriesStatusAndBody)
{
    server.setAnswer(QStringLiteral("auth/v1/token"),
        fakes::ScriptedAnswer::json(403, QJsonObject{{QStringLiteral("error_code"), QStringLiteral("x")}}));
    const BackendAnswer answer = QCoro::waitFor(Backend::send(Backend::refresh(QStringLiteral("R"))));
    // A 403 still counts as reached, meaning an HTTP answer came back. success() is false for it,
    // and the body is handed back byte for byte.
    EXPECT_TRUE(answer.reached);
    EXPECT_EQ(answer.status, 403);
    EXPECT_FALSE(answer.success());
    EXPECT_EQ(answer.body, QByteArrayLiteral(R"({"error_code":"x"})"));
}

TEST_F(BackendTest, CookiesAreNeitherKeptNorSent)
{
    fakes::ScriptedAnswer withCookie = fakes::ScriptedAnswer::json(200, QJsonObject{});
    withCookie.headers.append({QByteArrayLiteral("Set-Cookie"), QByteArrayLiteral("sid=abc; Path=/")});
    // The cookie-setting answer is queued for the first request only; setAnswer covers the second.
    // Any cookie jar on the network manager would make the second request carry sid=abc.
    server.queueAnswer(QStringLiteral("auth/v1/resend"), withCookie);
    server.setAnswer(QStringLiteral("auth/v1/resend"), {});
    QCoro::waitFor(Backend::send(Backend::resend(QStringLiteral("a@b.c"))));
    QCoro::waitFor(Backend::send(Backend::resend(QStringLiteral("a@b.c"))));
    const auto seen = server.requests(QStringLiteral("auth/v1/resend"));
    ASSERT_EQ(seen.size(), 2);
    EXPECT_FALSE(seen[1].hasHeader("Cookie"));
}

TEST_F(BackendTest, RedirectIsNotFollowed)
{
    // Send hands the 302 back as the answer itself, and the server sees exactly one request, so no
    // redirect is followed.
    server.setAnswer(QStringLiteral("auth/v1/resend"), fakes::ScriptedAnswer::json(302, QJsonValue()));
    const BackendAnswer answer = QCoro::waitFor(Backend::send(Backend::resend(QStringLiteral("a@b.c"))));
    EXPECT_EQ(answer.status, 302);
    EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(BackendTest, NoConnectionIsNotReached)
{
    // Nothing is expected to listen on port 1 of the loopback address. The answer is not reached,
    // and its status stays 0.
    Backend::configure({QUrl(QStringLiteral("http://127.0.0.1:1")), key});
    const BackendAnswer answer = QCoro::waitFor(Backend::send(Backend::resend(QStringLiteral("a@b.c"))));
    EXPECT_FALSE(answer.reached);
    EXPECT_EQ(answer.status, 0);
}

TEST_F(BackendTest, SilenceLongerThanTheIdleLimitEndsTheExchange)
{
    // The answer would come after 30 s: ending within 3 s is the idle limit at work, even on a
    // loaded machine.
    Backend::setLimits({std::chrono::milliseconds(200), std::chrono::seconds(10)});
    server.setAnswer(QStringLiteral("auth/v1/resend"),
        fakes::ScriptedAnswer::json(200, QJsonObject{}, std::chrono::seconds(30)));
    QElapsedTimer watch;
    watch.start();
    // An exchange ended by the idle limit is reported like one that never connected: reached is
    // false.
    const BackendAnswer answer = QCoro::waitFor(Backend::send(Backend::resend(QStringLiteral("a@b.c"))));
    EXPECT_FALSE(answer.reached);
    EXPECT_LT(watch.elapsed(), 3000);
}

TEST_F(BackendTest, TheWholeExchangeIsBounded)
{
    // The answer would come after 30 s, the idle limit after 10 s: ending within 3 s is the
    // whole exchange's limit at work.
    Backend::setLimits({std::chrono::seconds(10), std::chrono::milliseconds(300)});
    server.setAnswer(QStringLiteral("auth/v1/resend"),
        fakes::ScriptedAnswer::json(200, QJsonObject{}, std::chrono::seconds(30)));
    QElapsedTimer watch;
    watch.start();
    // Hitting the whole-exchange limit also reports reached as false, well before the 10 s idle
    // limit could act.
    const BackendAnswer answer = QCoro::waitFor(Backend::send(Backend::resend(QStringLiteral("a@b.c"))));
    EXPECT_FALSE(answer.reached);
    EXPECT_LT(watch.elapsed(), 3000);
}

// The network manager goes (a test's end, the application's) while an answer is awaited: the
// exchange ends as not reached at once, rather than leaving its waiter suspended for ever.
TEST_F(BackendTest, AnExchangeUnderWayEndsWhenTheNetworkManagerGoes)
{
    // A 30 s delay keeps the exchange in flight while the network manager is removed.
    server.setAnswer(QStringLiteral("auth/v1/resend"),
        fakes::ScriptedAnswer::json(200, QJsonObject{}, std::chrono::seconds(30)));
    bool ended = false;
    BackendAnswer answer;
    // A QCoro task starts running as soon as it is called, up to its first suspension inside send,
    // so ended stays false until the exchange ends.
    auto waiter = [&]() -> QCoro::Task<> {
        answer = co_await Backend::send(Backend::resend(QStringLiteral("a@b.c")));
        ended = true;
    };
    QCoro::Task<> waiting = waiter();
    // Waits until the request has really reached the server before the manager is taken away.
    ASSERT_TRUE(server.waitForRequests(QStringLiteral("/auth/v1/resend"), 1));
    EXPECT_FALSE(ended);

    // No event loop runs between this call and the check: ended being true right after shows the
    // waiter is resumed from within installNet.
    Backend::installNet(nullptr);
    EXPECT_TRUE(ended);
    EXPECT_FALSE(answer.reached);
}

// An answer read in many pieces arrives whole when it fits the call's bound, byte for byte,
// and one byte more is refused, whether or not the answer says its length.
TEST_F(BackendTest, AnAnswerIsTakenWholeUpToItsBoundAndNotAByteMore)
{
    const QString path = QStringLiteral("rest/v1/rpc/lire_stats_autres");
    // whole is 1 + 48 × 64 × 1024 = 3 145 729 bytes: "[" followed by 3 MiB of "a".
    const QByteArray whole = "[" + QByteArray(48 * 64 * 1024, 'a');
    // The same bytes sent as one body, so this variant states its length, unlike the chunked one.
    fakes::ScriptedAnswer sized = fakes::ScriptedAnswer::json(200, QJsonValue());
    sized.body = whole;
    // Each form is tried with a bound equal to whole.size(), which takes the answer, and with
    // whole.size() − 1, where the answer is one byte over and refused.
    const struct {
        const char *what;
        fakes::ScriptedAnswer answer;
        qint64 bound;
        bool taken;
    } cases[] = {
        {"chunked, at the bound", fakes::chunkedAnswer("[", whole.size()), whole.size(), true},
        {"chunked, one byte over", fakes::chunkedAnswer("[", whole.size()), whole.size() - 1, false},
        {"with its length, at the bound", sized, whole.size(), true},
        {"with its length, one byte over", sized, whole.size() - 1, false},
    };
    for (const auto &c : cases) {
        server.setAnswer(path, c.answer);
        BackendCall call = Backend::request(path, {}, {}, QStringLiteral("jeton"));
        // maxAnswerBytes replaces the bound for this call only.
        call.maxAnswerBytes = c.bound;
        const BackendAnswer answer = QCoro::waitFor(Backend::send(std::move(call)));
        EXPECT_TRUE(answer.reached) << c.what;
        EXPECT_EQ(answer.status, 200) << c.what;
        // A refused answer is still reached and keeps its status, but it is flagged tooLarge and
        // its body is dropped to empty.
        EXPECT_EQ(answer.tooLarge, !c.taken) << c.what;
        EXPECT_EQ(answer.body.size(), c.taken ? whole.size() : 0) << c.what;
        // The byte-for-byte comparison applies only to the taken cases; the refused ones were
        // checked to be empty just above.
        EXPECT_TRUE(!c.taken || answer.body == whole) << c.what;
    }
}

// A remote procedure whose answer streams a gigabyte without a length is given up as soon as
// it passes the bound; the process's peak memory barely moves.
TEST_F(BackendTest, AnEndlessAnswerIsGivenUpWithoutHoldingIt)
{
    const QString path = QStringLiteral("rest/v1/rpc/lire_stats_autres");
    // A first exchange starts the network's thread, so that only the answer is measured.
    server.setAnswer(path, fakes::ScriptedAnswer::json(200, QJsonArray{}));
    ASSERT_TRUE(
        QCoro::waitFor(Backend::send(Backend::request(path, {}, {}, QStringLiteral("jeton")))).success());
    // A chunked stream of fakes::gigabyte bytes with no stated length; only the call's own bound
    // can stop it.
    server.setAnswer(path, fakes::chunkedAnswer("[", fakes::gigabyte));

    QElapsedTimer watch;
    watch.start();
    BackendAnswer answer;
    // growthWhile reports the peak-memory growth during the exchange, as an optional that is
    // passed unchanged to the helper below.
    const std::optional<qint64> growth = test_support::PeakMemory::growthWhile([&] {
        answer = QCoro::waitFor(Backend::send(Backend::request(path, {}, {}, QStringLiteral("jeton"))));
    });
    // Stops the test here if the helper's own assertions failed.
    ASSERT_NO_FATAL_FAILURE(test_support::expectRefusedAnswerHeldLittle(growth));
    EXPECT_TRUE(answer.reached);
    EXPECT_TRUE(answer.tooLarge);
    EXPECT_TRUE(answer.body.isEmpty());
    // Given up at the bound, not read to the end of the gigabyte.
    EXPECT_LT(watch.elapsed(), 10'000);
}

// An answer that announces more than the call takes is refused from its headers.
TEST_F(BackendTest, AnAnswerAnnouncingMoreThanTheBoundIsRefusedFromItsHeaders)
{
    fakes::ScriptedAnswer announced = fakes::ScriptedAnswer::json(200, QJsonArray{});
    // One byte over the default bound; refresh's call is sent here without changing its bound.
    const qint64 length = BackendCall::defaultMaxAnswerBytes + 1;
    announced.body = "[";
    announced.announcedLength = length;
    // Sends spaces in pieces of at most 64 KiB until sent reaches length, then an empty piece. For
    // example, with sent = length − 100 it sends 100 bytes. The body really is as long as the
    // headers announce, and the refusal is expected from that announced length.
    announced.stream = [length](qint64 sent) {
        return sent < length ? QByteArray(int(std::min<qint64>(length - sent, 64 * 1024)), ' ')
                             : QByteArray();
    };
    server.setAnswer(QStringLiteral("auth/v1/token"), announced);
    const BackendAnswer answer = QCoro::waitFor(Backend::send(Backend::refresh(QStringLiteral("R"))));
    EXPECT_TRUE(answer.reached);
    EXPECT_EQ(answer.status, 200);
    EXPECT_TRUE(answer.tooLarge);
}

TEST(BackendConfigTest, OnlyHttpsOrThisMachineIsAccepted)
{
    struct Case {
        const char *url;
        bool accepted;
    };
    // https is accepted for any host. Plain http is accepted only for this machine: any 127.x.x.x
    // address, [::1] and localhost in any letter case. A host that merely begins with localhost,
    // another scheme, an unparsable string and the empty URL are all refused.
    const Case cases[] = {{"https://api.example.org", true}, {"https://api.example.org/base/", true},
        {"http://127.0.0.1:8080", true}, {"http://127.8.9.10", true}, {"http://[::1]:9000", true},
        {"http://localhost:54321", true}, {"http://LOCALHOST", true}, {"http://api.example.org", false},
        {"http://10.0.0.2", false}, {"http://localhost.example.org", false}, {"ftp://127.0.0.1", false},
        {"not a url", false}, {"", false}};
    for (const Case &c : cases)
        EXPECT_EQ(BackendConfig::acceptable(QUrl(QString::fromUtf8(c.url))), c.accepted) << c.url;
}

TEST(BackendConfigTest, EnvironmentOverridesTheBuildDefaults)
{
    // Both variables win over the build defaults. They are unset at the end so that later tests
    // are not affected.
    qputenv("PARLIO_BACKEND_URL", "http://127.0.0.1:4321");
    qputenv("PARLIO_BACKEND_KEY", "env-key");
    const BackendConfig config = BackendConfig::fromEnvironment();
    EXPECT_EQ(config.url, QUrl(QStringLiteral("http://127.0.0.1:4321")));
    EXPECT_EQ(config.key, QByteArrayLiteral("env-key"));

    // A plain-HTTP address elsewhere is refused: no request would carry a token there.
    qputenv("PARLIO_BACKEND_URL", "http://api.example.org");
    // A refused address leaves an invalid URL in the configuration; the plain-http URL is not
    // kept.
    EXPECT_FALSE(BackendConfig::fromEnvironment().url.isValid());
    qunsetenv("PARLIO_BACKEND_URL");
    qunsetenv("PARLIO_BACKEND_KEY");
}

TEST(BackendConfigTest, RefusedAddressMakesEveryExchangeFailWithoutTraffic)
{
    qputenv("PARLIO_BACKEND_URL", "http://api.example.org");
    // resetForTesting makes Backend read its configuration again, this time from the environment
    // holding the refused address. send then ends as not reached.
    Backend::resetForTesting();
    const BackendAnswer answer = QCoro::waitFor(Backend::send(Backend::resend(QStringLiteral("a@b.c"))));
    qunsetenv("PARLIO_BACKEND_URL");
    EXPECT_FALSE(answer.reached);
}

} // namespace
