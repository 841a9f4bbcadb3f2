/*
 * Tests how the account hands out and renews access tokens, revokes them on sign-out and sends
 * signed requests. relayToken(renew) either returns the current token or asks the token path to
 * refresh it, and concurrent callers share one refresh. signIn and storedSession get short values
 * (20, 30) or long ones (600, 3600), and whether a refresh happens without being asked follows
 * them. A refresh refusal can sign the user out, while an unreachable server keeps the old token.
 * sendForUser resends once after a 401 with a renewed token.
 */
#include "account_fixture.h"

#include <QFile>
#include <QJsonArray>

namespace {

class TokenTest : public AccountFixture {
protected:
    // run waits for the coroutine and returns its result.
    std::optional<QString> token(bool renew) { return run(account->relayToken(renew)); }
    // A queued answer serves the next request to the path before any answer set with setAnswer;
    // RefusedTokenIsRenewedAndTheRequestSentOnceMore relies on this order.
    void answerRefresh(const fakes::ScriptedAnswer &answer) { server.queueAnswer(tokenPath, answer); }
    // Counts only refresh-grant requests, so password logins to the same path are left out.
    int refreshRequests() const
    {
        int n = 0;
        for (const auto &request : server.requests(tokenPath))
            n += request.queryValue(QStringLiteral("grant_type")) == u"refresh_token";
        return n;
    }
};

// Before start() the state is checking, and after it, with no stored session, signed out: in both
// cases relayToken gives nullopt and sends nothing.
TEST_F(TokenTest, SignedOutOrCheckingGivesNothingWithoutRequest)
{
    EXPECT_EQ(token(false), std::nullopt); // checking
    account->start();
    EXPECT_EQ(token(true), std::nullopt); // signed out
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(TokenTest, GoodTokenIsHandedOutWithoutRequest)
{
    signIn(600);
    // Every caller gets the token, and it stays for the next one.
    for (int call = 0; call < 3; ++call)
        EXPECT_EQ(token(false), QStringLiteral("A1")) << call;
    EXPECT_TRUE(server.requests().isEmpty());
}

// renew forces a refresh even with time left; the request carries R1, and the saved session takes
// the new tokens while keeping the identity it had.
TEST_F(TokenTest, RenewAsksForANewTokenAndSavesIt)
{
    signIn(600);
    answerRefresh(tokens(QStringLiteral("A2"), QStringLiteral("R2")));
    EXPECT_EQ(token(true), QStringLiteral("A2"));

    const auto sent = server.requests(tokenPath);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].json(), (QJsonObject{{QStringLiteral("refresh_token"), QStringLiteral("R1")}}));
    const auto saved = store.load();
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->accessToken, QStringLiteral("A2"));
    EXPECT_EQ(saved->refreshToken, QStringLiteral("R2"));
    // The refresh answer names nobody: who the user is carries over.
    EXPECT_EQ(saved->email, QStringLiteral("ana@example.org"));
}

// hold() keeps the single refresh open while all five callers join it, so one request serves them
// all.
TEST_F(TokenTest, FiveCallersNearExpiryShareOneRefresh)
{
    signIn(30);
    server.hold();
    answerRefresh(tokens(QStringLiteral("A2"), QStringLiteral("R2")));
    std::vector<QCoro::Task<std::optional<QString>>> callers;
    for (int i = 0; i < 5; ++i)
        callers.push_back(account->relayToken(false));
    ASSERT_TRUE(server.waitForRequests(tokenPath, 1));
    server.release();
    for (auto &caller : callers)
        EXPECT_EQ(QCoro::waitFor(caller), QStringLiteral("A2"));
    EXPECT_EQ(refreshRequests(), 1);
    EXPECT_EQ(server.requests().size(), 1);
}

// The refusal makes this call return nullopt and starts a session check, which tries again, is
// refused and signs out with the expired notice, deleting the session file and the keyring items.
TEST_F(TokenTest, RefreshRefusedNearExpirySignsOutWithTheNotice)
{
    signIn(30);
    server.setAnswer(tokenPath, error(401, QStringLiteral("refresh_token_not_found")));
    EXPECT_EQ(token(false), std::nullopt);
    // The session check started by the refusal tries once more, is refused, signs out.
    ASSERT_TRUE(server.waitForRequests(tokenPath, 2));
    // Lets the check's continuation run before the polling loop, which gives it up to 100 waits of
    // 10 ms.
    QCoreApplication::processEvents();
    for (int i = 0; i < 100 && account->signedIn(); ++i)
        server.waitForRequests(tokenPath, 3, std::chrono::milliseconds(10));
    EXPECT_EQ(account->state(), AccountState::signedOut(AccountNotice::sessionExpired));
    EXPECT_FALSE(QFile::exists(SessionStore::file()));
    EXPECT_TRUE(secrets.items.isEmpty());
}

// With time left, a refused forced refresh returns nullopt but keeps the user signed in with A1;
// no second refresh is tried.
TEST_F(TokenTest, RefreshRefusedWithTimeLeftKeepsTheUserSignedIn)
{
    signIn(600);
    answerRefresh(error(401));
    EXPECT_EQ(token(true), std::nullopt);
    server.waitForRequests(tokenPath, 2, std::chrono::milliseconds(200));
    EXPECT_TRUE(account->signedIn());
    EXPECT_EQ(refreshRequests(), 1);
    EXPECT_EQ(account->session()->accessToken, QStringLiteral("A1"));
}

struct Unreachable {
    const char *name;
    fakes::ScriptedAnswer answer;
};

class UnreachableRefresh : public TokenTest, public ::testing::WithParamInterface<Unreachable> { };

// An error status, an empty object or a slow answer counts as unreachable: without renew the old,
// still valid A1 is handed out; with renew the call gives nullopt; the session and sign-in stay.
// The short limits let the slow case end within the test.
TEST_P(UnreachableRefresh, OldTokenUnlessANewOneWasAsked)
{
    signIn(30);
    Backend::setLimits({std::chrono::milliseconds(200), std::chrono::seconds(1)});
    answerRefresh(GetParam().answer);
    EXPECT_EQ(token(false), QStringLiteral("A1"));
    EXPECT_EQ(account->session()->accessToken, QStringLiteral("A1"));
    answerRefresh(GetParam().answer);
    EXPECT_EQ(token(true), std::nullopt);
    EXPECT_EQ(account->session()->accessToken, QStringLiteral("A1"));
    EXPECT_TRUE(account->signedIn());
}

INSTANTIATE_TEST_SUITE_P(Answers, UnreachableRefresh,
    ::testing::Values(Unreachable{"ServerError", fakes::ScriptedAnswer::json(500, QJsonObject{})},
        Unreachable{"Undecodable", fakes::ScriptedAnswer::json(200, QJsonObject{})},
        Unreachable{
            "TimedOut", fakes::ScriptedAnswer::json(200, QJsonObject{}, std::chrono::milliseconds(800))}),
    [](const auto &info) { return std::string(info.param.name); });

// The refresh answer arriving after sign-out must not bring the session back: the caller gets
// nullopt, and no file or keyring item is left.
TEST_F(TokenTest, SignOutDuringRefreshLeavesNoSessionBehind)
{
    signIn(30);
    server.hold();
    answerRefresh(tokens(QStringLiteral("A2"), QStringLiteral("R2")));
    auto caller = account->relayToken(false);
    ASSERT_TRUE(server.waitForRequests(tokenPath, 1));
    account->signOut(std::nullopt, false);
    server.release();
    EXPECT_EQ(QCoro::waitFor(caller), std::nullopt);

    EXPECT_FALSE(account->session().has_value());
    EXPECT_EQ(account->state(), AccountState::signedOut());
    EXPECT_FALSE(QFile::exists(SessionStore::file()));
    EXPECT_TRUE(secrets.items.isEmpty());
}

// The old start-up refresh is answered only after the new login; its A2 must not replace the new
// user's B1 or change the connected state.
TEST_F(TokenTest, OldCheckDoesNotHoldUpTheNextSignIn)
{
    // A stored session near its end: the start-up check waits for its refresh.
    storedSession(30);
    server.hold();
    answerRefresh(tokens(QStringLiteral("A2"), QStringLiteral("R2")));
    account->start();
    ASSERT_TRUE(server.waitForRequests(tokenPath, 1));
    account->signOut(std::nullopt, false);

    // A new sign-in while that refresh is still out.
    server.queueAnswer(tokenPath, tokens(QStringLiteral("B1"), QStringLiteral("S1")));
    auto login = account->login(QStringLiteral("bea@example.org"), QStringLiteral("pw"));
    ASSERT_TRUE(server.waitForRequests(tokenPath, 2));
    server.release();
    // The extra event passes let the late answer of the old refresh be handled before the checks.
    QCoro::waitFor(login);
    for (int i = 0; i < 50; ++i)
        QCoreApplication::processEvents();

    EXPECT_EQ(account->state(), AccountState::connected(QStringLiteral("bea@example.org"), std::nullopt));
    EXPECT_EQ(store.load()->accessToken, QStringLiteral("B1"));
}

// The state stays checking until the refresh answers, then becomes connected with A2.
TEST_F(TokenTest, StartWithExpiringSessionRefreshesThenConnects)
{
    storedSession(30);
    answerRefresh(tokens(QStringLiteral("A2"), QStringLiteral("R2")));
    account->start();
    EXPECT_EQ(account->state(), AccountState::checking());
    ASSERT_TRUE(server.waitForRequests(tokenPath, 1));
    for (int i = 0; i < 200 && !account->signedIn(); ++i)
        server.waitForRequests(tokenPath, 2, std::chrono::milliseconds(5));
    EXPECT_EQ(
        account->state(), AccountState::connected(QStringLiteral("ana@example.org"), QStringLiteral("Ana")));
    EXPECT_EQ(account->session()->accessToken, QStringLiteral("A2"));
}

// Near expiry, sign-out first refreshes, then revokes with A2 and an empty JSON body; exactly two
// requests are sent.
TEST_F(TokenTest, SignOutRevokesWithARenewedTokenWhenNearExpiry)
{
    signIn(20);
    answerRefresh(tokens(QStringLiteral("A2"), QStringLiteral("R2")));
    server.setAnswer(logoutPath, fakes::ScriptedAnswer::json(204, QJsonValue()));
    account->signOutNow();
    ASSERT_TRUE(server.waitForRequests(logoutPath, 1));

    const auto all = server.requests();
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0].path, QStringLiteral("/auth/v1/token"));
    EXPECT_EQ(all[1].path, QStringLiteral("/auth/v1/logout"));
    EXPECT_EQ(all[1].header("Authorization"), QByteArrayLiteral("Bearer A2"));
    EXPECT_EQ(all[1].body, QByteArrayLiteral("{}"));
    // The renewed session is neither kept nor saved.
    EXPECT_FALSE(QFile::exists(SessionStore::file()));
    EXPECT_FALSE(account->session().has_value());
}

// With a fresh token, revocation uses A1 and no refresh precedes it.
TEST_F(TokenTest, SignOutRevokesWithTheCurrentTokenWhenFresh)
{
    signIn(3600);
    server.setAnswer(logoutPath, fakes::ScriptedAnswer::json(204, QJsonValue()));
    account->signOutNow();
    ASSERT_TRUE(server.waitForRequests(logoutPath, 1));
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests(logoutPath)[0].header("Authorization"), QByteArrayLiteral("Bearer A1"));
}

} // namespace

namespace {

// The same procedure the statistics sync reads.
const QString procedure = QStringLiteral("rest/v1/rpc/lire_stats_autres");

class SendForUserTest : public AccountFixture {
protected:
    std::optional<BackendAnswer> send()
    {
        return run(account->sendForUser(
            procedure, {}, QJsonObject{{QStringLiteral("p_app"), QStringLiteral("parlio")}}));
    }
};

TEST_F(SendForUserTest, CarriesTheTokenAndTheBody)
{
    signIn();
    server.setAnswer(procedure, fakes::ScriptedAnswer::json(200, QJsonArray{}));
    const auto answer = send();
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->status, 200);
    const auto seen = server.requests(procedure);
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].header("Authorization"), QByteArrayLiteral("Bearer A1"));
    EXPECT_EQ(seen[0].header("apikey"), QByteArrayLiteral("publishable-test-key"));
    EXPECT_EQ(seen[0].json(), (QJsonObject{{QStringLiteral("p_app"), QStringLiteral("parlio")}}));
}

// The queued 401 answers the first send and the default 200 the resend, which carries the renewed
// A2.
TEST_F(SendForUserTest, RefusedTokenIsRenewedAndTheRequestSentOnceMore)
{
    signIn();
    server.queueAnswer(procedure, error(401, QStringLiteral("bad_jwt")));
    server.setAnswer(procedure, fakes::ScriptedAnswer::json(200, QJsonArray{}));
    server.setAnswer(tokenPath, tokens(QStringLiteral("A2"), QStringLiteral("R2")));
    const auto answer = send();
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->status, 200);
    const auto seen = server.requests(procedure);
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[1].header("Authorization"), QByteArrayLiteral("Bearer A2"));
}

// When both sends get 401, the second answer is returned with its status rather than nullopt, and
// there is no third send.
TEST_F(SendForUserTest, SecondRefusalIsReturnedWithoutAThirdTry)
{
    signIn();
    server.setAnswer(procedure, error(401));
    server.setAnswer(tokenPath, tokens(QStringLiteral("A2"), QStringLiteral("R2")));
    const auto answer = send();
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->status, 401);
    EXPECT_EQ(server.count(procedure), 2);
}

// When signed out, sendForUser returns nullopt without sending anything.
TEST_F(SendForUserTest, SignedOutSendsNothing)
{
    account->start();
    EXPECT_EQ(send(), std::nullopt);
    EXPECT_TRUE(server.requests().isEmpty());
}

} // namespace
