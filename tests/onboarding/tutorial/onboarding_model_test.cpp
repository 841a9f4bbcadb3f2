/*
 * Drives the Onboarding tutorial model against a fake system and a manual timer: the fake holds
 * the microphone status and the accessibility trust and records every request as a string, and the
 * timer only moves when a test advances it. The tests cover the done flag in the standard
 * preferences, clamped step moves and their direction, the automatic move after the last access is
 * granted on the first step, the order in which accesses are asked for, what closing stores and
 * requests, restarting, and preview models that neither poll nor ask. Both doubles are shared, so
 * a test can change them after the model holds them.
 */
#include "hub/hub_nav.h"
#include "onboarding/onboarding.h"
#include "store/defaults.h"
#include "store/prefs.h"

#include "tutorial_doubles.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using tutorial_test::FakeTutorialSystem;
using tutorial_test::ManualTutorialTimer;
using Mic = onboarding::MicStatus;
using Practice = Onboarding::Practice;

namespace {

// This key is read and written in the standard store, never in the demo defaults.
const QString done = QStringLiteral("onboardingDone");

class TutorialModel : public ::testing::Test {
protected:
    // Every call builds a fresh model over the same fakes, so several models in one test see the
    // same accesses and clock.
    std::unique_ptr<Onboarding> make() { return std::make_unique<Onboarding>(system, timer); }

    // A tutorial on step 1 whose practice is captured (window focused, app active).
    std::unique_ptr<Onboarding> onPractice()
    {
        system->mic = Mic::Authorised;
        system->trust = true;
        auto model = make();
        // Both accesses are given before the model is built, so going to step 1 starts no
        // automatic move.
        model->go(1);
        return model;
    }

    std::shared_ptr<FakeTutorialSystem> system = std::make_shared<FakeTutorialSystem>();
    std::shared_ptr<ManualTutorialTimer> timer = std::make_shared<ManualTutorialTimer>();
};

// --- active and the stored flag ---

struct StoredFlag {
    const char *name;
    std::optional<QVariant> stored;
    bool active;
};

class TutorialActiveFlag : public TutorialModel, public ::testing::WithParamInterface<StoredFlag> { };

TEST_P(TutorialActiveFlag, ActiveUnlessDoneHoldsTrue)
{
    // With no stored value nothing is written; only a boolean true ends the tutorial, while the
    // text "true" leaves it active.
    if (GetParam().stored)
        Prefs::standard().setValue(done, *GetParam().stored);
    EXPECT_EQ(make()->active(), GetParam().active);
}

INSTANTIATE_TEST_SUITE_P(Flags, TutorialActiveFlag,
    ::testing::Values(StoredFlag{"absent", std::nullopt, true}, StoredFlag{"false", QVariant(false), true},
        StoredFlag{"true", QVariant(true), false},
        StoredFlag{"aText", QVariant(QStringLiteral("true")), true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(TutorialModel, TheFlagLivesOnTheStandardStoreEvenInDemoMode)
{
    Prefs::standard().setValue(done, true);
    // After demo defaults are switched on, the flag is still read from the standard store and
    // closing does not write it to the demo one.
    Prefs::useDemoDefaults();
    EXPECT_FALSE(make()->active());
    make()->close(false);
    EXPECT_FALSE(Prefs::d().contains(done));
}

struct Settling {
    std::optional<bool> stored;
    Mic mic;
    bool trusted;
    bool expected;
};

class TutorialSettle : public TutorialModel, public ::testing::WithParamInterface<Settling> { };

TEST_P(TutorialSettle, EveryFirstLaunchShowsTheTutorialWhateverTheAccesses)
{
    const Settling &c = GetParam();
    if (c.stored)
        Prefs::standard().setValue(done, *c.stored);
    system->mic = c.mic;
    system->trust = c.trusted;
    // settle runs before any model exists: a first launch, with no stored value, stores false
    // whatever the accesses, and a stored value is left as it is.
    Onboarding::settle();
    EXPECT_EQ(Prefs::standard().boolean(done), c.expected);
    EXPECT_EQ(make()->active(), !c.expected);
}

INSTANTIATE_TEST_SUITE_P(Launches, TutorialSettle,
    // The desktop's accessibility already on says nothing about this user.
    ::testing::Values(Settling{std::nullopt, Mic::Authorised, true, false},
        Settling{std::nullopt, Mic::Authorised, false, false},
        Settling{std::nullopt, Mic::NotDetermined, true, false},
        Settling{std::nullopt, Mic::Denied, true, false},
        // A second launch leaves the stored value alone.
        Settling{false, Mic::Authorised, true, false}, Settling{true, Mic::Denied, false, true}));

// --- steps ---

struct Move {
    int from;
    int target;
    int step;
    bool forward;
};

class TutorialGo : public TutorialModel, public ::testing::WithParamInterface<Move> { };

// go clamps to steps 0 to 3, so 7 becomes 3 and -2 becomes 0, and forward records whether the step
// went up.
TEST_P(TutorialGo, ClampsAndNotesTheDirection)
{
    const Move &c = GetParam();
    auto model = make();
    model->go(c.from);
    // The spy is attached after the first move so that it counts only the move under test.
    QSignalSpy steps(model.get(), &Onboarding::stepChanged);
    model->go(c.target);
    EXPECT_EQ(model->step(), c.step);
    EXPECT_EQ(model->forward(), c.forward);
    EXPECT_EQ(steps.count(), c.step == c.from ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Moves, TutorialGo,
    ::testing::Values(Move{0, 7, 3, true}, Move{2, -2, 0, false}, Move{0, 1, 1, true}, Move{3, 2, 2, false},
        // The current step changes nothing, not even the direction.
        Move{2, 1, 1, false}, Move{0, 0, 0, true}));

TEST_F(TutorialModel, TheSameStepKeepsTheDirectionAfterGoingBack)
{
    auto model = make();
    model->go(2);
    // Going from 2 to 1 sets forward to false, and going to 1 again leaves it that way.
    model->go(1);
    ASSERT_FALSE(model->forward());
    model->go(1);
    EXPECT_FALSE(model->forward());
}

TEST_F(TutorialModel, NextWalksTheStepsThenEndsWithTheTour)
{
    auto model = make();
    for (int expected = 1; expected <= 3; ++expected) {
        model->next();
        EXPECT_EQ(model->step(), expected);
    }
    EXPECT_TRUE(model->active());
    // Calling next on the last step, 3, closes the tutorial and asks the system to start the
    // sidebar tour with 0.7.
    model->next();
    EXPECT_FALSE(model->active());
    EXPECT_TRUE(system->requests.contains(QStringLiteral("startSidebarTour 0.7")));
}

// --- permissions ---

TEST_F(TutorialModel, GrantingTheLastAccessOnTheFirstStepMovesOnAfterAMoment)
{
    system->mic = Mic::Authorised;
    auto model = make();
    model->start();
    system->trust = true;
    // The grant is noticed by refresh: jumpAt takes the timer's current time and the three
    // requests bring the hotkey tap, the hub window and the app forward.
    model->refresh();
    EXPECT_EQ(model->jumpAt(), timer->now());
    EXPECT_EQ(system->requests,
        (QStringList{
            QStringLiteral("ensureHotkeyTap"), QStringLiteral("showHubWindow"), QStringLiteral("activate")}));
    // After 1.1 s the step is still 0 and after 1.2 s it is 1, so the pause ends somewhere between
    // those two times.
    timer->advance(1.1);
    EXPECT_EQ(model->step(), 0);
    timer->advance(0.1);
    EXPECT_EQ(model->step(), 1);
    EXPECT_FALSE(model->advancePending());
}

// The page's own button turned the accessibility on: the page says so, and moves on after
// the same pause as any other grant; an access that was already there says nothing.
TEST_F(TutorialModel, AccessTurnedOnByThePagesButtonIsSaidThenMovesOnAfterTheSamePause)
{
    system->mic = Mic::Authorised;
    auto model = make();
    model->start();
    EXPECT_FALSE(model->accessTurnedOn());
    // Only trust is missing here, so asking opens the trust prompt, but accessTurnedOn waits until
    // a refresh actually sees the trust.
    model->askNextAccess();
    EXPECT_FALSE(model->accessTurnedOn()) << "asked, not yet given";
    QSignalSpy changes(model.get(), &Onboarding::accessChanged);
    system->trust = true;
    model->refresh();
    EXPECT_TRUE(model->accessTurnedOn());
    EXPECT_GE(changes.count(), 1);
    timer->advance(1.1);
    EXPECT_EQ(model->step(), 0) << "still showing the notice";
    timer->advance(0.1);
    EXPECT_EQ(model->step(), 1);
    // Restarting clears the notice.
    model->restart();
    EXPECT_FALSE(model->accessTurnedOn());

    auto given = make(); // the access was on before the tutorial
    // A model built with trust already given reports it as trusted without reporting it as turned
    // on.
    EXPECT_TRUE(given->trusted());
    EXPECT_FALSE(given->accessTurnedOn());
}

TEST_F(TutorialModel, TheUserMovingMeanwhileCancelsTheAutomaticMove)
{
    system->mic = Mic::Authorised;
    auto model = make();
    system->trust = true;
    // refresh alone schedules the move; the model need not be started.
    model->refresh();
    ASSERT_TRUE(model->advancePending());
    model->next(); // "Continuer"
    timer->advance(2);
    EXPECT_EQ(model->step(), 1);

    // "Continuer" then "Retour" in between: the step stays where the user left it.
    system->trust = false;
    auto other = make();
    system->trust = true;
    other->refresh();
    ASSERT_TRUE(other->advancePending());
    // A move away and back ends on step 0, and the pending move does not run afterwards.
    other->go(1);
    other->go(0);
    timer->advance(2);
    EXPECT_EQ(other->step(), 0);

    // Going to the current step moves nothing, yet drops the pending move.
    system->trust = false;
    auto third = make();
    system->trust = true;
    third->refresh();
    // Going to the step the model is already on changes no step, yet still cancels the pending
    // move.
    third->go(0);
    EXPECT_FALSE(third->advancePending());
    timer->advance(2);
    EXPECT_EQ(third->step(), 0);
}

TEST_F(TutorialModel, GrantingTheMicrophoneWhileTrustIsMissingOnlyCelebrates)
{
    auto model = make();
    system->mic = Mic::Authorised;
    // With trust still missing, the grant sets jumpAt and asks only to activate the app, and no
    // move is scheduled.
    model->refresh();
    EXPECT_EQ(model->mic(), Onboarding::Mic::Authorised);
    EXPECT_TRUE(model->jumpAt().has_value());
    EXPECT_FALSE(model->advancePending());
    EXPECT_EQ(system->requests, QStringList{QStringLiteral("activate")});
}

TEST_F(TutorialModel, AGrantOnALaterStepCelebratesWithoutMoving)
{
    system->mic = Mic::Authorised;
    auto model = make();
    model->go(2);
    system->trust = true;
    model->refresh();
    EXPECT_TRUE(model->jumpAt().has_value());
    // Even 5 s later the step stays at 2: the automatic move happens only from the first step.
    timer->advance(5);
    EXPECT_EQ(model->step(), 2);
}

TEST_F(TutorialModel, ALostAccessIsOnlyNoted)
{
    system->mic = Mic::Authorised;
    system->trust = true;
    auto model = make();
    model->go(2);
    system->trust = false;
    system->mic = Mic::Denied;
    // Lost accesses only update the flags: no jumpAt, no request and no change of step.
    model->refresh();
    EXPECT_FALSE(model->trusted());
    EXPECT_TRUE(model->micDenied());
    EXPECT_EQ(model->step(), 2);
    EXPECT_FALSE(model->jumpAt().has_value());
    EXPECT_TRUE(system->requests.isEmpty());
}

TEST_F(TutorialModel, ThePollFollowsThePillSetting)
{
    auto model = make();
    ASSERT_TRUE(model->pillShown());
    Prefs::d().setValue(QStringLiteral("showPill"), false);
    // refresh reads "showPill" from the defaults store again, so the change shows without building
    // a new model.
    model->refresh();
    EXPECT_FALSE(model->pillShown());
}

TEST_F(TutorialModel, ThePollRunsOnceFromStartToClose)
{
    auto model = make();
    model->start();
    EXPECT_TRUE(model->polling());
    // A second start keeps the single poll running; close stops it.
    model->start();
    EXPECT_TRUE(model->polling());
    model->close(false);
    EXPECT_FALSE(model->polling());
}

struct AskCase {
    const char *name;
    Mic mic;
    bool trusted;
    QStringList requests;
    bool openedTrust;
};

class TutorialAskNext : public TutorialModel, public ::testing::WithParamInterface<AskCase> { };

TEST_P(TutorialAskNext, AsksForTheAccessMissingFirst)
{
    const AskCase &c = GetParam();
    system->mic = c.mic;
    system->trust = c.trusted;
    auto model = make();
    // The microphone is dealt with before trust: undecided leads to askMicrophone, while denied or
    // restricted opens the microphone privacy pane even when trust is given. With the microphone
    // authorised, missing trust gives the trust prompt plus the accessibility pane and sets
    // openedTrust; with both given nothing is requested.
    model->askNextAccess();
    EXPECT_EQ(system->requests, c.requests);
    EXPECT_EQ(model->openedTrust(), c.openedTrust);
    // "askedTrust" belongs to the prompt after the tutorial.
    EXPECT_FALSE(Prefs::standard().contains(QStringLiteral("askedTrust")));
}

INSTANTIATE_TEST_SUITE_P(States, TutorialAskNext,
    ::testing::Values(
        AskCase{"undecided", Mic::NotDetermined, false, {QStringLiteral("askMicrophone")}, false},
        AskCase{"denied", Mic::Denied, false, {QStringLiteral("openPrivacy Privacy_Microphone")}, false},
        AskCase{
            "restricted", Mic::Restricted, true, {QStringLiteral("openPrivacy Privacy_Microphone")}, false},
        AskCase{"untrusted", Mic::Authorised, false,
            {QStringLiteral("promptTrust"), QStringLiteral("openPrivacy Privacy_Accessibility")}, true},
        AskCase{"ready", Mic::Authorised, true, {}, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(TutorialModel, TheMicrophoneAnswerIsPolledAtOnce)
{
    auto model = make();
    model->askNextAccess();
    // The fake delivers the answer at once, and the model polls right away, so mic and jumpAt are
    // already updated.
    system->answerMicrophone(Mic::Authorised);
    EXPECT_EQ(model->mic(), Onboarding::Mic::Authorised);
    EXPECT_TRUE(model->jumpAt().has_value());
}

TEST_F(TutorialModel, AnAnswerAfterTheTutorialIsGoneIsIgnored)
{
    auto model = make();
    model->askNextAccess();
    // The model is destroyed while an answer is pending; the fake must find that nothing is left
    // waiting for it.
    model.reset();
    system->answerMicrophone(Mic::Authorised); // must not touch the destroyed model
    EXPECT_FALSE(system->pendingAnswer);
}

// --- closing ---

TEST_F(TutorialModel, SkippingStoresTheFlagsAndNeverStartsTheTour)
{
    auto model = make();
    model->start();
    QSignalSpy active(model.get(), &Onboarding::activeChanged);
    // Skipping emits activeChanged once, stores both done flags and never asks for the sidebar
    // tour.
    model->close(false);
    EXPECT_FALSE(model->active());
    EXPECT_EQ(active.count(), 1);
    EXPECT_EQ(Prefs::standard().boolean(done), true);
    EXPECT_EQ(Prefs::d().boolean(QStringLiteral("sidebarTourDone")), true);
    for (const QString &request : std::as_const(system->requests))
        EXPECT_FALSE(request.startsWith(QStringLiteral("startSidebarTour")));
}

TEST_F(TutorialModel, ClosingOpensTheHubOnItsHomePage)
{
    hub::HubNav::shared().setTab(hub::HubTab::Dictionary);
    // Closing with true switches the shared hub navigation back to the home tab from the
    // dictionary one.
    make()->close(true);
    EXPECT_EQ(hub::HubNav::shared().tab(), hub::HubTab::Home);
}

TEST_F(TutorialModel, FinishingSchedulesTheTourAndLeavesItsFlagAlone)
{
    auto model = make();
    model->go(3);
    // Finishing from the last step asks for the tour with 0.7 and leaves sidebarTourDone
    // unwritten.
    model->close(true);
    EXPECT_TRUE(system->requests.contains(QStringLiteral("startSidebarTour 0.7")));
    EXPECT_FALSE(Prefs::d().contains(QStringLiteral("sidebarTourDone")));
}

TEST_F(TutorialModel, ClosingCancelsAPendingMove)
{
    system->mic = Mic::Authorised;
    auto model = make();
    system->trust = true;
    model->refresh();
    // The move scheduled by refresh never runs once the tutorial is closed, even 2 s later.
    model->close(false);
    timer->advance(2);
    EXPECT_EQ(model->step(), 0);
}

TEST_F(TutorialModel, AfterTheTutorialTheTrustPromptComesOnce)
{
    system->mic = Mic::NotDetermined;
    // With the microphone undecided and trust missing, closing asks for the microphone and then
    // prompts for trust, recording askedTrust.
    make()->close(false);
    EXPECT_EQ(
        system->requests, (QStringList{QStringLiteral("askMicrophone"), QStringLiteral("promptTrust")}));
    EXPECT_EQ(Prefs::standard().boolean(QStringLiteral("askedTrust")), true);

    system->requests.clear();
    // Because askedTrust is now stored, a second close asks only for the tour and the microphone,
    // in that order.
    make()->close(true);
    EXPECT_EQ(system->requests,
        (QStringList{QStringLiteral("startSidebarTour 0.7"), QStringLiteral("askMicrophone")}));
}

TEST_F(TutorialModel, AfterTheTutorialNothingIsAskedWhenEverythingIsGiven)
{
    system->mic = Mic::Authorised;
    system->trust = true;
    // With everything given, closing makes no request and askedTrust stays absent.
    make()->close(false);
    EXPECT_TRUE(system->requests.isEmpty());
    EXPECT_FALSE(Prefs::standard().contains(QStringLiteral("askedTrust")));
}

TEST_F(TutorialModel, RestartBeginsAgainWithoutForgettingTheFlag)
{
    auto model = onPractice();
    model->setPracticeText(QStringLiteral("Bonjour"));
    system->trust = true;
    model->close(false);
    // The practice must have reached Done, so that the restart below is seen to reset it.
    ASSERT_EQ(model->practice(), Practice::Done);

    // restart resets the step, direction, opened trust, practice, text and jumpAt and resumes
    // polling, but keeps the done flag.
    model->restart();
    EXPECT_TRUE(model->active());
    EXPECT_EQ(model->step(), 0);
    EXPECT_TRUE(model->forward());
    EXPECT_FALSE(model->openedTrust());
    EXPECT_EQ(model->practice(), Practice::Waiting);
    EXPECT_TRUE(model->practiceText().isEmpty());
    EXPECT_FALSE(model->jumpAt().has_value());
    EXPECT_TRUE(model->polling());
    EXPECT_EQ(Prefs::standard().boolean(done), true);
}

// --- preview ---

TEST_F(TutorialModel, APreviewHoldsItsValuesAndNeverPollsOrAsks)
{
    Onboarding::PreviewState state;
    state.step = 1;
    state.mic = Onboarding::Mic::Denied;
    state.practice = Practice::Failed;
    state.failure = QStringLiteral("Raté");
    state.text = QStringLiteral("Bonjour Nimbo");
    state.jumpAt = 12.5;
    state.name = QStringLiteral("Ana");
    state.pill = false;
    // A preview model takes every value from the state it is given, rather than from the fakes.
    auto preview = Onboarding::makePreview(state);
    EXPECT_TRUE(preview->preview());
    EXPECT_TRUE(preview->active());
    EXPECT_EQ(preview->step(), 1);
    EXPECT_TRUE(preview->micDenied());
    EXPECT_EQ(preview->practiceFailure(), QStringLiteral("Raté"));
    EXPECT_EQ(preview->practiceText(), QStringLiteral("Bonjour Nimbo"));
    EXPECT_EQ(preview->jumpAt(), 12.5);
    EXPECT_EQ(preview->firstName(), QStringLiteral("Ana"));
    EXPECT_FALSE(preview->pillShown());

    preview->start();
    preview->askNextAccess();
    // None of these calls has any effect on a preview: it does not poll, opens no trust pane and
    // keeps its denied microphone.
    preview->refresh();
    EXPECT_FALSE(preview->polling());
    EXPECT_FALSE(preview->openedTrust());
    EXPECT_EQ(preview->mic(), Onboarding::Mic::Denied);
}

} // namespace
