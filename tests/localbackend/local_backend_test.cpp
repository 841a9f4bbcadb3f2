// The real account client against the local backend: the first sign-in creates the one local
// account, another address or a wrong password is refused, a session outlives a restart of
// the backend, and the statistics rows round-trip between two devices.
#include "local_backend_fixture.h"
#include "localbackend/stats_rows.h"
#include "localbackend/token_book.h"
#include "support/file_mode.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkInterface>
#include <QTcpSocket>

#include <atomic>
#include <thread>
#include <vector>

using test_support::modeOf;

namespace {

QJsonObject upload(const QString &device, const QString &day, int words)
{
    return {{QStringLiteral("p_app"), QStringLiteral("parlio")}, {QStringLiteral("p_device_hash"), device},
        {QStringLiteral("p_jour"), day}, {QStringLiteral("p_mots"), words}, {QStringLiteral("p_dictees"), 2},
        {QStringLiteral("p_secondes"), 30},
        {QStringLiteral("p_heures"),
            QJsonObject{{QStringLiteral("9"),
                QJsonObject{
                    {QStringLiteral("m"), words}, {QStringLiteral("d"), 2}, {QStringLiteral("s"), 30}}}}}};
}

QJsonObject reader(const QString &device)
{
    return {{QStringLiteral("p_app"), QStringLiteral("parlio")}, {QStringLiteral("p_device_hash"), device}};
}

} // namespace

TEST_F(LocalBackendFixture, FirstSignInCreatesTheAccountWithAHashedPasswordInAPrivateFile)
{
    signIn(QStringLiteral("  Ana@Example.org "), QStringLiteral("mot de passe"));

    ASSERT_TRUE(account->state().isConnected());
    EXPECT_EQ(account->email(), QStringLiteral("ana@example.org"));
    const QString file = dataDir() + QStringLiteral("/compte.json");
    EXPECT_EQ(modeOf(file), 0600);
    EXPECT_EQ(modeOf(dataDir()), 0700);
    QFile stored(file);
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    const QByteArray bytes = stored.readAll();
    EXPECT_FALSE(bytes.contains("mot de passe"));
    EXPECT_TRUE(bytes.contains("scrypt"));
}

TEST_F(LocalBackendFixture, AnotherAddressAndAWrongPasswordAreRefused)
{
    signIn(QStringLiteral("ana@example.org"), QStringLiteral("secret"));
    ASSERT_TRUE(account->state().isConnected());
    account->signOut(std::nullopt, false);

    // Another address is answered as a wrong password is: an attempt does not tell the
    // account's address.
    signIn(QStringLiteral("bob@example.org"), QStringLiteral("secret"));
    EXPECT_FALSE(account->state().isConnected());
    EXPECT_EQ(account->issue(), LoginIssue::of(LoginIssue::Kind::badCredentials));

    signIn(QStringLiteral("ana@example.org"), QStringLiteral("Secret"));
    EXPECT_FALSE(account->state().isConnected());
    EXPECT_EQ(account->issue(), LoginIssue::of(LoginIssue::Kind::badCredentials));

    signIn(QStringLiteral("ANA@example.org"), QStringLiteral("secret"));
    EXPECT_TRUE(account->state().isConnected());

    // The one account is the computer's for good: a restarted backend refuses others too.
    account->signOut(std::nullopt, false);
    startBackend({});
    signIn(QStringLiteral("bob@example.org"), QStringLiteral("secret"));
    EXPECT_FALSE(account->state().isConnected());
    EXPECT_EQ(account->issue(), LoginIssue::of(LoginIssue::Kind::badCredentials));
}

// Only this machine reaches the backend: the port is closed on every other address the
// machine has, so another computer of the network cannot even connect.
TEST_F(LocalBackendFixture, NoAddressButLoopbackReachesTheBackend)
{
    QList<QHostAddress> others;
    for (const QHostAddress &address : QNetworkInterface::allAddresses()) {
        if (!address.isLoopback() && !address.isNull())
            others.append(address);
    }
    if (others.isEmpty())
        GTEST_SKIP() << "this machine has no address but loopback";
    for (const QHostAddress &address : others) {
        QTcpSocket socket;
        socket.connectToHost(address, backend->port());
        EXPECT_FALSE(socket.waitForConnected(3000)) << address.toString().toStdString();
        EXPECT_EQ(socket.error(), QAbstractSocket::ConnectionRefusedError)
            << address.toString().toStdString();
    }
    // Loopback does connect, so the refusals above are the address's and not a dead server's.
    QTcpSocket local;
    local.connectToHost(QHostAddress::LocalHost, backend->port());
    EXPECT_TRUE(local.waitForConnected(3000));
}

// Each wrong password holds back the next attempt by a pause, and the right one still gets in
// after them. How long the right one may wait at most is the throttle's own test: here the
// checks' time, which a busy machine stretches, would blur it.
TEST_F(LocalBackendFixture, RepeatedWrongPasswordsAreSlowedDown)
{
    constexpr qint64 pause = 1000;
    wrongPasswordPause = std::chrono::milliseconds(pause);
    startBackend({});
    signIn(QStringLiteral("ana@example.org"), QStringLiteral("secret"));
    account->signOut(std::nullopt, false);
    QElapsedTimer spent;
    spent.start();
    // The pause counts from when the wrong password was sent, whatever its check took.
    QElapsedTimer sinceLastGuess;
    for (int i = 0; i < 3; ++i) {
        sinceLastGuess.start();
        signIn(QStringLiteral("ana@example.org"), QStringLiteral("guess"));
        EXPECT_EQ(account->issue(), LoginIssue::of(LoginIssue::Kind::badCredentials));
    }
    EXPECT_GE(spent.elapsed(), 2 * pause);
    signIn(QStringLiteral("ana@example.org"), QStringLiteral("secret"));
    EXPECT_TRUE(account->state().isConnected());
    EXPECT_GE(sinceLastGuess.elapsed(), pause);
}

// Sixty guesses at once from one source: one is evaluated and the others refused at once
// rather than queued, the check and the claim of the source's turn being one step; any
// further evaluation waited out the pause after the one before it.
TEST_F(LocalBackendFixture, ConcurrentGuessesAreCountedAndTheRightPasswordStillGetsIn)
{
    // A pause far longer than a password check, however loaded the machine: a user held back
    // by the guesses' pause could not be mistaken for a slow check.
    wrongPasswordPause = std::chrono::seconds(30);
    startBackend({});
    signIn(QStringLiteral("ana@example.org"), QStringLiteral("secret"));
    account->signOut(std::nullopt, false);

    loopback_http::HttpRequest guess;
    guess.method = "POST";
    guess.path = QStringLiteral("/auth/v1/token");
    guess.queryItems = {{QStringLiteral("grant_type"), QStringLiteral("password")}};
    guess.body = R"({"email":"ana@example.org","password":"guess"})";
    std::atomic<int> evaluated = 0;
    std::atomic<int> refused = 0;
    std::vector<std::thread> guesses;
    QElapsedTimer spent;
    spent.start();
    for (int i = 0; i < 60; ++i) {
        guesses.emplace_back([&] {
            const int status = backend->answer(guess).status;
            ++(status == 400 ? evaluated : refused);
        });
    }
    for (std::thread &one : guesses)
        one.join();
    EXPECT_GE(evaluated, 1);
    EXPECT_LE(evaluated, 1 + spent.elapsed() / wrongPasswordPause.count());
    EXPECT_EQ(evaluated + refused, 60);

    // The user's client is another source than these calls that came through no socket.
    spent.restart();
    signIn(QStringLiteral("ana@example.org"), QStringLiteral("secret"));
    EXPECT_TRUE(account->state().isConnected());
    EXPECT_LT(spent.elapsed(), 15'000);
}

TEST_F(LocalBackendFixture, ASessionOutlivesARestartAndRenewsWithItsRefreshToken)
{
    signIn(QStringLiteral("ana@example.org"), QStringLiteral("secret"));
    const std::optional<QString> first = QCoro::waitFor(account->relayToken(false));
    ASSERT_TRUE(first);

    startBackend({});
    account->start();
    const QDeadlineTimer deadline(5000);
    while (!account->state().isConnected() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(account->state().isConnected());
    const std::optional<QString> renewed = QCoro::waitFor(account->relayToken(true));
    ASSERT_TRUE(renewed);
    EXPECT_NE(*renewed, *first);
    EXPECT_EQ(call(QStringLiteral("rest/v1/rpc/lire_stats_autres"), reader(QStringLiteral("a"))).first, 200);

    // The old access token ended with the renewal.
    const BackendAnswer stale = QCoro::waitFor(Backend::send(Backend::request(
        QStringLiteral("rest/v1/rpc/lire_stats_autres"), {}, reader(QStringLiteral("a")), *first)));
    EXPECT_EQ(stale.status, 401);
}

TEST_F(LocalBackendFixture, StatisticsRowsRoundTripBetweenDevices)
{
    signIn(QStringLiteral("ana@example.org"), QStringLiteral("secret"));
    const QString path = QStringLiteral("rest/v1/rpc/poser_stats_jour");
    const QString read = QStringLiteral("rest/v1/rpc/lire_stats_autres");

    const QJsonObject accepted{{QStringLiteral("ok"), true}};
    EXPECT_EQ(call(path, upload(QStringLiteral("laptop"), QStringLiteral("2026-12-11"), 10)).second.object(),
        accepted);
    // A day sent again replaces its row.
    call(path, upload(QStringLiteral("laptop"), QStringLiteral("2026-12-11"), 42));
    call(path, upload(QStringLiteral("desktop"), QStringLiteral("2026-12-12"), 7));

    const auto [status, rows] = call(read, reader(QStringLiteral("desktop")));
    ASSERT_EQ(status, 200);
    ASSERT_EQ(rows.array().size(), 1);
    const QJsonObject row = rows.array().first().toObject();
    EXPECT_EQ(row.value(QStringLiteral("jour")).toString(), QStringLiteral("2026-12-11"));
    EXPECT_EQ(row.value(QStringLiteral("device_hash")).toString(), QStringLiteral("laptop"));
    EXPECT_EQ(row.value(QStringLiteral("mots")).toInteger(), 42);
    EXPECT_EQ(row.value(QStringLiteral("heures"))
                  .toObject()
                  .value(QStringLiteral("9"))
                  .toObject()
                  .value(QStringLiteral("m"))
                  .toInteger(),
        42);
    // Dated by the backend's clock.
    EXPECT_EQ(row.value(QStringLiteral("maj")).toString(), clock.now().toString(Qt::ISODate));
    EXPECT_EQ(modeOf(dataDir() + QStringLiteral("/stats.json")), 0600);

    EXPECT_EQ(call(read, reader(QStringLiteral("elsewhere"))).second.array().size(), 2);
}

TEST_F(LocalBackendFixture, UnacceptableRowsAreDroppedAndCallsWithoutATokenRefused)
{
    signIn(QStringLiteral("ana@example.org"), QStringLiteral("secret"));
    const QString path = QStringLiteral("rest/v1/rpc/poser_stats_jour");
    QJsonObject badHours = upload(QStringLiteral("laptop"), QStringLiteral("2026-12-11"), 1);
    badHours.insert(QStringLiteral("p_heures"), QJsonObject{{QStringLiteral("24"), QJsonObject{}}});
    const struct {
        QJsonObject body;
        const char *reason;
    } cases[] = {
        {upload(QStringLiteral("laptop"), QStringLiteral("2026-13-40"), 1), "jour"},
        {upload(QStringLiteral("laptop"), QStringLiteral("2026-12-11"), -3), "quantite"},
        {badHours, "heures"},
    };
    for (const auto &one : cases) {
        const QJsonObject answer = call(path, one.body).second.object();
        EXPECT_FALSE(answer.value(QStringLiteral("ok")).toBool());
        EXPECT_EQ(answer.value(QStringLiteral("raison")).toString(), QLatin1String(one.reason));
    }

    const BackendAnswer anonymous = QCoro::waitFor(Backend::send(
        Backend::request(path, {}, upload(QStringLiteral("x"), QStringLiteral("2026-12-11"), 1))));
    EXPECT_EQ(anonymous.status, 401);
}

TEST_F(LocalBackendFixture, TheConfirmationCodeEndpointsSendNothing)
{
    const BackendAnswer resend
        = QCoro::waitFor(Backend::send(Backend::resend(QStringLiteral("ana@example.org"))));
    EXPECT_EQ(resend.status, 400);
    const BackendAnswer verify = QCoro::waitFor(
        Backend::send(Backend::verify(QStringLiteral("ana@example.org"), QStringLiteral("123456"))));
    EXPECT_EQ(verify.status, 403);
}

TEST(TokenBookClock, AnAccessTokenEndsAfterAnHourOfItsClockWhileItsRefreshTokenStillRenews)
{
    fakes::ManualClock clock;
    localbackend::TokenBook book(test_support::tempHome() + QStringLiteral("/jetons.json"), clock);
    const std::optional<localbackend::TokenBook::Tokens> tokens = book.issue(QStringLiteral("ana"));
    ASSERT_TRUE(tokens);
    clock.advance(localbackend::TokenBook::accessLifetime - 1);
    EXPECT_EQ(book.owner(tokens->access), std::optional<QString>(QStringLiteral("ana")));
    clock.advance(1);
    EXPECT_FALSE(book.owner(tokens->access));
    const auto renewed = book.renew(tokens->refresh);
    ASSERT_TRUE(renewed);
    EXPECT_EQ(book.owner(renewed->second.access), std::optional<QString>(QStringLiteral("ana")));
    // A refresh token ends too, after thirty days.
    clock.advance(localbackend::TokenBook::refreshLifetime);
    EXPECT_FALSE(book.renew(renewed->second.refresh));
}

// An upload whose ninth hour carries, beside its counts, arrays nested `depth` deep.
QByteArray uploadNested(const QByteArray &day, int depth)
{
    return QByteArrayLiteral(R"({"p_device_hash":"laptop","p_jour":")") + day
        + QByteArrayLiteral(R"(","p_mots":1,"p_dictees":1,"p_secondes":1,"p_heures":{"9":)")
        + QByteArrayLiteral(R"({"m":1,"d":1,"s":1,"x":)") + QByteArray(depth, '[') + QByteArray(depth, ']')
        + QByteArrayLiteral("}}}");
}

// Whatever a body the server reads carries, the rows' file stays one its reader reads: the next
// write still finds every day in it.
TEST(StatsRowsFile, AnUploadNestedAsDeepAsABodyMayBeLeavesTheFileReadable)
{
    fakes::ManualClock clock;
    const QString folder = test_support::tempHome();
    localbackend::StatsRows rows(folder + QStringLiteral("/stats.json"), clock);
    // Request bodies are read as the file is: this one is as deep as they may be.
    constexpr int deepest = 1024 - 3;
    ASSERT_TRUE(QJsonDocument::fromJson(uploadNested("2026-12-11", deepest)).isObject());
    ASSERT_TRUE(QJsonDocument::fromJson(uploadNested("2026-12-11", deepest + 1)).isNull());
    const QJsonObject deep = QJsonDocument::fromJson(uploadNested("2026-12-11", deepest)).object();

    EXPECT_TRUE(rows.put(deep).value(QStringLiteral("ok")).toBool());
    EXPECT_TRUE(rows.put(upload(QStringLiteral("laptop"), QStringLiteral("2026-12-12"), 5))
                    .value(QStringLiteral("ok"))
                    .toBool());

    const QJsonArray stored = rows.others(reader(QStringLiteral("desktop")));
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0].toObject().value(QStringLiteral("jour")).toString(), QStringLiteral("2026-12-11"));
    EXPECT_EQ(stored[0].toObject().value(QStringLiteral("heures")).toObject(),
        (QJsonObject{{QStringLiteral("9"),
            QJsonObject{{QStringLiteral("m"), 1}, {QStringLiteral("d"), 1}, {QStringLiteral("s"), 1}}}}));
    EXPECT_TRUE(QDir(folder).entryList({QStringLiteral("stats-illisible-*")}, QDir::Files).isEmpty());
}

// A damaged statistics or sessions file is kept aside whole, never replaced by the next write.
TEST_F(LocalBackendFixture, DamagedFilesAreSetAsideBeforeTheNextWrite)
{
    signIn(QStringLiteral("ana@example.org"), QStringLiteral("secret"));
    const QString path = QStringLiteral("rest/v1/rpc/poser_stats_jour");
    for (int day = 10; day < 15; ++day)
        call(path, upload(QStringLiteral("laptop"), QStringLiteral("2026-12-%1").arg(day), day));
    QFile stats(dataDir() + QStringLiteral("/stats.json"));
    ASSERT_TRUE(stats.open(QIODevice::ReadOnly));
    const QByteArray whole = stats.readAll();
    stats.close();
    const QByteArray truncated = whole.left(whole.size() - 20);
    ASSERT_TRUE(stats.open(QIODevice::WriteOnly | QIODevice::Truncate));
    stats.write(truncated);
    stats.close();

    EXPECT_EQ(call(path, upload(QStringLiteral("laptop"), QStringLiteral("2026-12-20"), 1)).first, 200);

    const QStringList aside
        = QDir(dataDir()).entryList({QStringLiteral("stats-illisible-*.json")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    QFile kept(dataDir() + u'/' + aside.first());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), truncated);

    // The sessions: a damaged file is set aside at the next sign-in, not overwritten.
    QFile tokens(dataDir() + QStringLiteral("/jetons.json"));
    ASSERT_TRUE(tokens.open(QIODevice::WriteOnly | QIODevice::Truncate));
    tokens.write("[{\"compte\":");
    tokens.close();
    signIn(QStringLiteral("ana@example.org"), QStringLiteral("secret"));
    EXPECT_EQ(QDir(dataDir()).entryList({QStringLiteral("jetons-illisible-*.json")}, QDir::Files).size(), 1);
}
