/*
 * Test fixture for the account tests: SetUp points the backend at the fake server with a test key
 * and short limits, then makes an Account over the fixture's store and clock. Helpers build
 * scripted token and error answers, sign in through the fake server, or save a session straight to
 * the store.
 */
#include "account_fixture.h"

#include <QJsonDocument>

const QString AccountFixture::tokenPath = QStringLiteral("auth/v1/token");
const QString AccountFixture::resendPath = QStringLiteral("auth/v1/resend");
const QString AccountFixture::verifyPath = QStringLiteral("auth/v1/verify");
const QString AccountFixture::logoutPath = QStringLiteral("auth/v1/logout");

void AccountFixture::SetUp()
{
    Backend::configure({server.url(), QByteArrayLiteral("publishable-test-key")});
    Backend::setLimits({std::chrono::seconds(3), std::chrono::seconds(5)});
    account = std::make_unique<Account>(&store, &clock);
}

// expires_in and user are added only when given, so tests can script answers that lack them.
fakes::ScriptedAnswer AccountFixture::tokens(
    const QString &access, const QString &refresh, std::optional<int> expiresIn, const QJsonObject &user)
{
    QJsonObject body{{QStringLiteral("access_token"), access}, {QStringLiteral("refresh_token"), refresh}};
    if (expiresIn)
        body.insert(QStringLiteral("expires_in"), *expiresIn);
    if (!user.isEmpty())
        body.insert(QStringLiteral("user"), user);
    return fakes::ScriptedAnswer::json(200, body);
}

// error_code is added only for a non-empty code.
fakes::ScriptedAnswer AccountFixture::error(int status, const QString &code)
{
    QJsonObject body{{QStringLiteral("msg"), QStringLiteral("refused")}};
    if (!code.isEmpty())
        body.insert(QStringLiteral("error_code"), code);
    return fakes::ScriptedAnswer::json(status, body);
}

// With secondsLeft 60, the clock advances 3,540 s past a 3,600 s token, leaving 60 s. The request
// log is cleared so later checks only see requests made after sign-in.
void AccountFixture::signIn(int secondsLeft)
{
    server.queueAnswer(tokenPath, tokens(QStringLiteral("A1"), QStringLiteral("R1"), 3600));
    run(account->login(QStringLiteral("ana@example.org"), QStringLiteral("secret")));
    ASSERT_TRUE(account->state().isConnected());
    server.clearRequests();
    clock.advance(3600 - secondsLeft);
}

// The expiry is counted from the fixture clock's current time, and the session is also saved to
// the store.
StoredSession AccountFixture::storedSession(
    qint64 expiresInSeconds, const QString &access, const QString &refresh)
{
    StoredSession session{access, refresh, clock.now().addSecs(expiresInSeconds),
        QStringLiteral("ana@example.org"), QStringLiteral("u-1"), QStringLiteral("Ana")};
    store.save(session);
    return session;
}
