/*
 * Defines the fixture's sign-in endpoint paths and the scripted answers its tests reuse. SetUp
 * points Backend at the fake server and sets its limits before the account is made and started. It
 * then checks that the account starts signed out.
 */
#include "gate_fixture.h"

#include "account/backend.h"

const QString GateFixture::tokenPath = QStringLiteral("auth/v1/token");
const QString GateFixture::resendPath = QStringLiteral("auth/v1/resend");
const QString GateFixture::verifyPath = QStringLiteral("auth/v1/verify");

void GateFixture::SetUp()
{
    Backend::configure({server.url(), QByteArrayLiteral("publishable-test-key")});
    Backend::setLimits({std::chrono::seconds(3), std::chrono::seconds(5)});
    // The account reads sessions through `store`, which sits on the fixture's in-memory secrets.
    account = std::make_unique<Account>(&store, &clock);
    account->start();
    ASSERT_EQ(account->status(), Account::Status::SignedOut);
}

fakes::ScriptedAnswer GateFixture::tokens(const QString &email)
{
    // A successful token answer: access "A1", refresh "R1", expires_in 3600, and a user carrying
    // only the email.
    const QJsonObject body{{QStringLiteral("access_token"), QStringLiteral("A1")},
        {QStringLiteral("refresh_token"), QStringLiteral("R1")}, {QStringLiteral("expires_in"), 3600},
        {QStringLiteral("user"), QJsonObject{{QStringLiteral("email"), email}}}};
    return fakes::ScriptedAnswer::json(200, body);
}

fakes::ScriptedAnswer GateFixture::refusal(int status, const QString &code)
{
    // Tests vary only the status and error_code, for example 400 invalid_credentials, 400
    // email_not_confirmed or 403 signup_disabled.
    return fakes::ScriptedAnswer::json(status,
        QJsonObject{
            {QStringLiteral("msg"), QStringLiteral("refused")}, {QStringLiteral("error_code"), code}});
}
