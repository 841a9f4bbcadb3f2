// Handing out the access token must leave it in place for the next caller.
#include "account_fixture.h"

namespace {

TEST_F(AccountFixture, EveryCallerGetsTheSameAccessToken)
{
    signIn();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(run(account->relayToken(false)), std::optional<QString>(QStringLiteral("A1"))) << i;
    EXPECT_EQ(server.requests().size(), 0);
}

} // namespace
