/*
 * Tests HubRootChoice, which picks the Gate, Tutorial or Hub screen from whether the account is
 * signed in and whether the tutorial is active. It also tests TrustPoll's start on its first
 * listener. The pure rule choose(signedIn, tutorialActive) is checked in all four cases.
 * HubRootFollows then wires a real Account and a TutorialDouble so the screen must follow their
 * signals.
 */
#include "account/views/hub_root_choice.h"
#include "account/views/trust_poll.h"

#include "gate_fixture.h"

#include <QSignalSpy>

namespace {

using RootScreen = HubRootChoice::Screen;

// Stands in for the tutorial model: all the root reads of it is `active`.
class TutorialDouble : public hub::TutorialStatus {
    Q_OBJECT
public:
    // Starts active, so a fresh sign-in lands on the tutorial. setActive emits activeChanged,
    // which lets the choice recompute.
    bool active() const override { return active_; }
    void setActive(bool active)
    {
        active_ = active;
        Q_EMIT activeChanged();
    }

private:
    bool active_ = true;
};

TEST(HubRootRule, SignedInComesBeforeTheTutorial)
{
    // Signed out always gives the Gate, whatever the tutorial says.
    EXPECT_EQ(HubRootChoice::choose(false, true), RootScreen::Gate);
    EXPECT_EQ(HubRootChoice::choose(false, false), RootScreen::Gate);
    EXPECT_EQ(HubRootChoice::choose(true, true), RootScreen::Tutorial);
    EXPECT_EQ(HubRootChoice::choose(true, false), RootScreen::Hub);
}

class HubRootFollows : public GateFixture {
protected:
    void SetUp() override
    {
        GateFixture::SetUp();
        choice.setAccount(account.get());
        choice.setOnboarding(&tutorial);
    }

    void signIn()
    {
        server.setAnswer(tokenPath, tokens());
        QCoro::waitFor(account->login(QStringLiteral("ana@example.org"), QStringLiteral("secret")));
        ASSERT_TRUE(account->signedIn());
    }

    TutorialDouble tutorial;
    HubRootChoice choice;
};

TEST_F(HubRootFollows, TheTutorialRightAfterSignInThenTheHub)
{
    EXPECT_EQ(choice.screen(), RootScreen::Gate);
    signIn();
    EXPECT_EQ(choice.screen(), RootScreen::Tutorial);
    tutorial.setActive(false);
    EXPECT_EQ(choice.screen(), RootScreen::Hub);
}

TEST_F(HubRootFollows, SigningOutDuringTheTutorialReturnsToTheGateAndBack)
{
    signIn();
    QSignalSpy changes(&choice, &HubRootChoice::screenChanged);
    account->signOut(std::nullopt, false);
    EXPECT_EQ(choice.screen(), RootScreen::Gate);
    signIn();
    EXPECT_EQ(choice.screen(), RootScreen::Tutorial);
    // Two changes: to the Gate, then back to Tutorial, since the tutorial was never finished.
    EXPECT_EQ(changes.count(), 2);
}

TEST_F(HubRootFollows, NoTutorialModelCountsAsFinished)
{
    // Without a tutorial model, signing in goes straight to the Hub.
    choice.setOnboarding(nullptr);
    signIn();
    EXPECT_EQ(choice.screen(), RootScreen::Hub);
}

TEST(TrustPoll, StartsAtItsFirstListenerEveryTwoSeconds)
{
    TrustPoll poll;
    EXPECT_FALSE(poll.running());
    EXPECT_EQ(poll.interval(), 2000);
    // Connecting the spy to tick is the first listener, and that alone starts the 2000 ms poll.
    QSignalSpy ticks(&poll, &TrustPoll::tick);
    EXPECT_TRUE(poll.running());
}

} // namespace

#include "root_choice_test.moc"
