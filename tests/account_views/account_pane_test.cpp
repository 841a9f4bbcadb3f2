/*
 * Checks what AccountPane shows for the account it is given: signed-in state, title and subtitle.
 * The first name is preferred over the email, and a demonstration identity is shown even when
 * signed out. Sign-ins are scripted through the fixture's fake backend. Each login is awaited to
 * the end so the pane's state can be read directly.
 */
#include "account/views/account_pane.h"

#include "gate_fixture.h"

#include <QJsonObject>

namespace {

class AccountPaneTest : public GateFixture {
protected:
    void SetUp() override
    {
        GateFixture::SetUp();
        // The pane is attached after the fixture's SetUp, so the account already exists and is
        // signed out.
        pane.setAccount(account.get());
    }

    void signInAs(const QJsonObject &user)
    {
        // `user` becomes the answer's "user" object, which is where the pane finds the email and
        // metadata.
        QJsonObject body{{QStringLiteral("access_token"), QStringLiteral("A1")},
            {QStringLiteral("refresh_token"), QStringLiteral("R1")}, {QStringLiteral("expires_in"), 3600},
            {QStringLiteral("user"), user}};
        server.setAnswer(tokenPath, fakes::ScriptedAnswer::json(200, body));
        // waitFor blocks until the login finishes, so the assertion sees the final status.
        QCoro::waitFor(account->login(QStringLiteral("ana@example.org"), QStringLiteral("secret")));
        ASSERT_TRUE(account->signedIn());
    }

    AccountPane pane;
};

TEST_F(AccountPaneTest, SignedOutAndCheckingShowTheInvitation)
{
    EXPECT_FALSE(pane.signedIn());
    // This Account is never started, so it stays in Checking. The pane treats that like signed
    // out.
    Account checking(&store, &clock);
    pane.setAccount(&checking);
    EXPECT_EQ(checking.status(), Account::Status::Checking);
    EXPECT_FALSE(pane.signedIn());
}

TEST_F(AccountPaneTest, WithoutAFirstNameTheEmailIsTheTitle)
{
    signInAs({{QStringLiteral("email"), QStringLiteral("ana@example.org")}});
    EXPECT_TRUE(pane.signedIn());
    EXPECT_EQ(pane.title(), QStringLiteral("ana@example.org"));
    EXPECT_EQ(pane.subtitle(), QStringLiteral("Connecté"));
}

TEST_F(AccountPaneTest, AFirstNameComesOverTheEmail)
{
    signInAs({{QStringLiteral("email"), QStringLiteral("ana@example.org")},
        {QStringLiteral("user_metadata"), QJsonObject{{QStringLiteral("prenom"), QStringLiteral("Ana")}}}});
    EXPECT_EQ(pane.title(), QStringLiteral("Ana"));
    EXPECT_EQ(pane.subtitle(), QStringLiteral("ana@example.org"));
}

TEST_F(AccountPaneTest, SignOutAsksNothingAndTellsTheBackend)
{
    signInAs({{QStringLiteral("email"), QStringLiteral("ana@example.org")}});
    server.setAnswer(QStringLiteral("auth/v1/logout"), fakes::ScriptedAnswer::json(204, QJsonObject{}));
    pane.signOut();
    EXPECT_EQ(account->status(), Account::Status::SignedOut);
    // A sign-out the user asked for is not reported as an expired session.
    EXPECT_FALSE(account->sessionExpired());
    EXPECT_FALSE(pane.signedIn());
    // The logout request may leave after signOut() returns, so the test waits for it.
    EXPECT_TRUE(server.waitForRequests(QStringLiteral("auth/v1/logout"), 1));
}

TEST_F(AccountPaneTest, TheDemonstrationIdentityWinsOverASignedOutAccount)
{
    // Demo mode overrides the signed-out account: the fixed name "Camille" and demoEmail() are
    // shown.
    Account::setDemo(true);
    EXPECT_TRUE(pane.signedIn());
    EXPECT_EQ(pane.title(), QStringLiteral("Camille"));
    EXPECT_EQ(pane.subtitle(), AccountPane::demoEmail());
}

} // namespace
