// The local backend against other local processes: requests without a token cannot take the
// user's upload allowance or places, and guessed passwords cannot keep the user's own
// sign-in waiting.
#include "local_backend_fixture.h"
#include "raw_http_client.h"

#include <QElapsedTimer>

#include <atomic>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

// The longest a right password may take beside a crowd of guesses, given what one check took
// alone just before: a machine three times slower meanwhile, plus the one-second pause the
// fixture sets. A right password queued behind the thirty guesses would take far longer.
qint64 withinAFewChecks(qint64 oneCheck)
{
    return 3 * oneCheck + 2000;
}

QByteArray signInRequest(const QByteArray &password, const QByteArray &source = {})
{
    const QByteArray body = R"({"email":"ana@example.org","password":")" + password + R"("})";
    QByteArray head
        = "POST /auth/v1/token?grant_type=password HTTP/1.1\r\nContent-Type: application/json\r\n";
    if (!source.isEmpty())
        head += "X-Source: " + source + "\r\n";
    return head + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

int statusOfExchange(quint16 port, const QByteArray &request)
{
    RawHttpClient client(port);
    if (!client.send(request))
        return 0;
    return statusOf(client.readAnswer(20s));
}

} // namespace

// Each of these announces 64 MiB, what every request together may hold, and sends none of
// it: each is answered from its headers, and the user's own upload, sent meanwhile, is not
// told the backend is busy.
TEST_F(LocalBackendFixture, ARequestWithoutATokenGetsNoShareOfTheUploadAllowance)
{
    signIn(QStringLiteral("ana@example.org"), QStringLiteral("secret"));
    const std::optional<QString> token = QCoro::waitFor(account->relayToken(false));
    ASSERT_TRUE(token);

    const QByteArray huge = "Content-Length: 67108864\r\n";
    const struct {
        QByteArray head;
        int status;
    } cases[] = {
        {"OPTIONS /functions/v1/nimbo-ia HTTP/1.1\r\n" + huge + "\r\n", 204},
        {"POST /functions/v1/nimbo-ia HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=b\r\n" + huge
                + "\r\n",
            401},
        {"POST /functions/v1/nimbo-ia HTTP/1.1\r\nAuthorization: Bearer forged\r\n" + huge + "\r\n", 401},
        {"POST /rest/v1/rpc/poser_stats_jour HTTP/1.1\r\n" + huge + "\r\n", 401},
        {"POST /auth/v1/token?grant_type=password HTTP/1.1\r\n" + huge + "\r\n", 413},
        {"POST /auth/v1/token?grant_type=password HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", 411},
        {"PUT /elsewhere HTTP/1.1\r\n" + huge + "\r\n", 405},
    };
    std::vector<std::unique_ptr<RawHttpClient>> others;
    for (const auto &one : cases) {
        others.push_back(std::make_unique<RawHttpClient>(backend->port()));
        ASSERT_TRUE(others.back()->send(one.head));
    }

    const QByteArray text(2 * 1024 * 1024, 'a');
    const QByteArray body = R"({"texte":")" + text + R"("})";
    RawHttpClient user(backend->port());
    ASSERT_TRUE(user.send("POST /functions/v1/nimbo-ia HTTP/1.1\r\nAuthorization: Bearer " + token->toLatin1()
        + "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size())
        + "\r\n\r\n" + body));
    const QByteArray answer = user.readAnswer(30s);
    // Text work needs the hosted model: refused with the text as it came, all of it.
    EXPECT_EQ(statusOf(answer), 501) << answer.left(200).constData();
    EXPECT_EQ(
        QJsonDocument::fromJson(bodyOf(answer)).object().value(QStringLiteral("texte")).toString().size(),
        text.size());

    for (std::size_t i = 0; i < others.size(); ++i) {
        EXPECT_EQ(statusOf(others[i]->readAnswer(2s)), cases[i].status) << cases[i].head.constData();
        EXPECT_TRUE(others[i]->closedWithin(2s)) << cases[i].head.constData();
    }
}

// A hundred and forty local connections that send a request line and nothing more, each
// re-opened as soon as it is closed: the user's requests are still answered at once.
TEST_F(LocalBackendFixture, TheUserIsServedWhileSlowClientsCrowdTheBackend)
{
    signIn(QStringLiteral("ana@example.org"), QStringLiteral("secret"));
    ASSERT_TRUE(QCoro::waitFor(account->relayToken(false)));
    const SlowCrowd crowd(backend->port(), 140, "POST /functions/v1/nimbo-ia HTTP/1.1\r\n");
    for (int i = 0; i < 200 && crowd.closedByServer() < 20; ++i)
        std::this_thread::sleep_for(10ms);
    ASSERT_GE(crowd.closedByServer(), 20) << "the crowd never filled the waiting places";

    const QJsonObject otherDevices{{QStringLiteral("p_app"), QStringLiteral("parlio")},
        {QStringLiteral("p_device_hash"), QStringLiteral("a")}};
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer spent;
        spent.start();
        EXPECT_EQ(call(QStringLiteral("rest/v1/rpc/lire_stats_autres"), otherDevices).first, 200);
        EXPECT_LT(spent.elapsed(), 2000);
    }
}

// Thirty wrong passwords sent at once by one source, while another source sends the right
// one: that one is not held back, and the guessing source's own next right password waits
// at most its pause.
TEST_F(LocalBackendFixture, OneSourcesGuessesDelayNeitherAnotherSourceNorTheNextRightPassword)
{
    signInSource = [](const loopback_http::HttpRequest &request) {
        return QString::fromLatin1(request.header("x-source"));
    };
    startBackend({});
    signIn(QStringLiteral("ana@example.org"), QStringLiteral("secret"));
    account->signOut(std::nullopt, false);
    const quint16 port = backend->port();
    // What one right password takes on this machine at this moment (a slow hash, by design).
    // Waiting behind the guesses would take thirty checks or pauses; the bound allows the
    // machine to grow three times slower meanwhile, and the pause, but not that.
    QElapsedTimer alone;
    alone.start();
    ASSERT_EQ(statusOfExchange(port, signInRequest("secret", "b")), 200);
    const qint64 oneCheck = alone.elapsed();

    std::atomic<int> evaluated{0};
    std::atomic<int> refused{0};
    std::atomic<int> other{0};
    std::vector<std::thread> guesses;
    for (int i = 0; i < 30; ++i) {
        guesses.emplace_back([&] {
            const int status = statusOfExchange(port, signInRequest("guess", "a"));
            ++(status == 400 ? evaluated : status == 429 ? refused : other);
        });
    }
    QElapsedTimer spent;
    spent.start();
    EXPECT_EQ(statusOfExchange(port, signInRequest("secret", "b")), 200);
    EXPECT_LT(spent.elapsed(), withinAFewChecks(oneCheck));
    for (std::thread &one : guesses)
        one.join();
    EXPECT_GE(evaluated, 1);
    EXPECT_EQ(evaluated + refused, 30);
    EXPECT_EQ(other, 0);

    spent.restart();
    EXPECT_EQ(statusOfExchange(port, signInRequest("secret", "a")), 200);
    EXPECT_LT(spent.elapsed(), withinAFewChecks(oneCheck));
}

// Without a source chosen by the test: every process here is this machine's user, one source.
// Its thirty guesses at once end quickly, and the user's client then signs in about as fast as
// it would have without them: never thirty checks or pauses later.
TEST_F(LocalBackendFixture, ThirtyGuessesAtOnceDelayTheUsersNextSignInByAtMostAPause)
{
    signIn(QStringLiteral("ana@example.org"), QStringLiteral("secret"));
    account->signOut(std::nullopt, false);
    const qint64 oneCheck = msOfOneRightSignIn(QStringLiteral("ana@example.org"), QStringLiteral("secret"));
    ASSERT_GE(oneCheck, 0);
    const quint16 port = backend->port();
    std::vector<std::thread> guesses;
    std::atomic<int> answered{0};
    QElapsedTimer spent;
    spent.start();
    for (int i = 0; i < 30; ++i) {
        guesses.emplace_back([&] {
            const int status = statusOfExchange(port, signInRequest("guess"));
            answered += status == 400 || status == 429 ? 1 : 0;
        });
    }
    for (std::thread &one : guesses)
        one.join();
    EXPECT_EQ(answered, 30);
    EXPECT_LT(spent.elapsed(), 4000);

    spent.restart();
    signIn(QStringLiteral("ana@example.org"), QStringLiteral("secret"));
    EXPECT_TRUE(account->state().isConnected());
    EXPECT_LT(spent.elapsed(), withinAFewChecks(oneCheck));
}
