/*
 * Tests the tutorial model's practice step, step 1. It checks how the dictation hooks move the
 * practice among Waiting, Listening, Writing, Failed and Done, depending on the step, the focus
 * and whether the tutorial is open. It also checks how a failure text is shown, and how received
 * dictation lands in the field later on the manual timer. Each test starts from a fixture whose
 * model is built with the microphone authorised and trust on, and is already on step 1. The tables
 * drive the hook and capture cases, and `bring` reaches each starting state through the same calls
 * a real run makes.
 */
#include "onboarding/onboarding.h"

#include "tutorial_doubles.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using Mic = onboarding::MicStatus;
using Practice = Onboarding::Practice;
using tutorial_test::FakeTutorialSystem;
using tutorial_test::ManualTutorialTimer;

namespace {

// A plain failure, which the model shows word for word as the practice failure.
const QString failure = QStringLiteral("Je n'ai rien entendu. Parle un peu plus fort, puis réessaie.");
// A refusal naming step 3: the model replaces it with `micText` while trust is on, and with
// `accessText` once trust is off and `refresh()` has run.
const QString stepRefusal
    = QStringLiteral("Il me manque l'autorisation de l'étape 3. Reviens en arrière pour l'allumer.");
const QString micText = QStringLiteral(
    "Je n'arrive pas à utiliser le micro. Reviens au premier écran pour vérifier son accès.");
const QString accessText = QStringLiteral(
    "Il me manque l'accès pour écrire dans tes apps. Reviens au premier écran pour l'allumer.");

class PracticeFixture : public ::testing::Test {
protected:
    // The microphone and trust are set before the model is built so it starts from them; a later
    // change to `trust` needs `refresh()`, as the refusal test shows.
    void SetUp() override
    {
        system->mic = Mic::Authorised;
        system->trust = true;
        model = std::make_unique<Onboarding>(system, timer);
        // The hooks and `setPracticeText` only move the practice on step 1, so every test starts
        // there.
        model->go(1);
    }

    std::shared_ptr<FakeTutorialSystem> system = std::make_shared<FakeTutorialSystem>();
    std::shared_ptr<ManualTutorialTimer> timer = std::make_shared<ManualTutorialTimer>();
    std::unique_ptr<Onboarding> model;
};

enum class Hook { Started, Writing, Cancelled, Failed };

// One row of the hook table: the state `bring` reaches on step 1, then the step and focus in place
// when the hook fires, and the state expected after it.
struct HookCase {
    const char *name;
    Hook hook;
    int step;
    bool windowKey; // the hub window has the focus
    Practice before;
    Practice after;
};

void call(Onboarding &model, Hook hook)
{
    switch (hook) {
    case Hook::Started:
        model.dictationStarted();
        break;
    case Hook::Writing:
        model.dictationWriting();
        break;
    case Hook::Cancelled:
        model.dictationCancelled();
        break;
    case Hook::Failed:
        model.dictationFailed(failure);
        break;
    }
}

// Puts the practice in `state` the way a real run gets there.
void bring(Onboarding &model, FakeTutorialSystem &system, Practice state)
{
    // Started and Writing are ignored unless the hub window is key (see startUnfocused), so focus
    // is forced on while reaching the state and then restored for the case itself.
    const bool key = system.windowKey;
    system.windowKey = true;
    switch (state) {
    case Practice::Waiting:
        break;
    case Practice::Listening:
        model.dictationStarted();
        break;
    case Practice::Writing:
        model.dictationWriting();
        break;
    case Practice::Failed:
        model.dictationFailed(QStringLiteral("avant"));
        break;
    case Practice::Done:
        // Non-blank typed text is how Done is reached; nothing leaves Done afterwards.
        model.setPracticeText(QStringLiteral("Bonjour Nimbo"));
        break;
    }
    system.windowKey = key;
    ASSERT_EQ(model.practice(), state);
}

class PracticeHooks : public PracticeFixture, public ::testing::WithParamInterface<HookCase> { };

// The order matters: reach the state on step 1, then move to the case's step, then set the focus,
// and only then fire the hook. For example, startOtherStep leaves the model in Waiting on step 2,
// so Started is dropped.
TEST_P(PracticeHooks, MoveThePracticeOnlyWhereTheyMay)
{
    const HookCase &c = GetParam();
    bring(*model, *system, c.before);
    model->go(c.step);
    system->windowKey = c.windowKey;
    call(*model, c.hook);
    EXPECT_EQ(model->practice(), c.after);
}

// Rules traced by the rows: Started and Writing need step 1 and focus; Cancelled sends Listening
// back to Waiting; Failed sends Writing to Failed; Done never moves.
INSTANTIATE_TEST_SUITE_P(Table, PracticeHooks,
    ::testing::Values(
        HookCase{"startCaptured", Hook::Started, 1, true, Practice::Waiting, Practice::Listening},
        HookCase{"startAfterFailure", Hook::Started, 1, true, Practice::Failed, Practice::Listening},
        HookCase{"startUnfocused", Hook::Started, 1, false, Practice::Waiting, Practice::Waiting},
        HookCase{"startOtherStep", Hook::Started, 2, true, Practice::Waiting, Practice::Waiting},
        HookCase{"startDone", Hook::Started, 1, true, Practice::Done, Practice::Done},
        HookCase{"writingCaptured", Hook::Writing, 1, true, Practice::Listening, Practice::Writing},
        HookCase{"writingUnfocused", Hook::Writing, 1, false, Practice::Listening, Practice::Listening},
        HookCase{"writingDone", Hook::Writing, 1, true, Practice::Done, Practice::Done},
        // Failures and cancels count on step 1 even while another window has the focus.
        HookCase{"cancelUnfocused", Hook::Cancelled, 1, false, Practice::Listening, Practice::Waiting},
        HookCase{"cancelOtherStep", Hook::Cancelled, 3, true, Practice::Writing, Practice::Writing},
        HookCase{"cancelDone", Hook::Cancelled, 1, true, Practice::Done, Practice::Done},
        HookCase{"failUnfocused", Hook::Failed, 1, false, Practice::Writing, Practice::Failed},
        HookCase{"failOtherStep", Hook::Failed, 0, true, Practice::Waiting, Practice::Waiting},
        HookCase{"failDone", Hook::Failed, 1, true, Practice::Done, Practice::Done}),
    [](const auto &info) { return std::string(info.param.name); });

// After `close(false)`, every hook is dropped and dictation is no longer captured.
TEST_F(PracticeFixture, NothingIsCapturedOnceTheTutorialIsClosed)
{
    model->close(false);
    model->dictationStarted();
    model->dictationFailed(failure);
    model->dictationCancelled();
    EXPECT_EQ(model->practice(), Practice::Waiting);
    EXPECT_FALSE(model->capturesDictation());
}

struct CaptureCase {
    bool active;
    bool windowKey;
    bool captures;
};

class PracticeCapture : public PracticeFixture, public ::testing::WithParamInterface<CaptureCase> { };

// Capture needs both the active app and the key hub window; dropping either one turns it off.
TEST_P(PracticeCapture, OnlyWhileTheMainWindowOfTheActiveAppHasTheFocus)
{
    system->appActive = GetParam().active;
    system->windowKey = GetParam().windowKey;
    EXPECT_EQ(model->capturesDictation(), GetParam().captures);
}

INSTANTIATE_TEST_SUITE_P(Focus, PracticeCapture,
    ::testing::Values(
        CaptureCase{true, true, true}, CaptureCase{false, true, false}, CaptureCase{true, false, false}));

TEST_F(PracticeFixture, AFailureIsShownInTheCoordinatorsWords)
{
    model->dictationFailed(failure);
    EXPECT_EQ(model->practice(), Practice::Failed);
    EXPECT_EQ(model->practiceFailure(), failure);
}

TEST_F(PracticeFixture, ARefusalNamingAStepPointsAtTheMissingAccess)
{
    model->dictationFailed(stepRefusal);
    EXPECT_EQ(model->practiceFailure(), micText);

    system->trust = false;
    model->refresh();
    model->dictationFailed(stepRefusal);
    EXPECT_EQ(model->practiceFailure(), accessText);
}

// The field holds only blanks, which count as empty and leave the practice Waiting. The text is
// still absent at 0.7 s and present by 0.8 s, and landing it marks Done and sets `jumpAt` to that
// same moment.
TEST_F(PracticeFixture, ADictationLandsInAnEmptyFieldAMomentLater)
{
    model->setPracticeText(QStringLiteral(" \n "));
    ASSERT_EQ(model->practice(), Practice::Waiting);
    model->received(QStringLiteral("Bonjour Nimbo."));
    timer->advance(0.7);
    EXPECT_EQ(model->practiceText(), QStringLiteral(" \n "));
    timer->advance(0.1);
    EXPECT_EQ(model->practiceText(), QStringLiteral("Bonjour Nimbo."));
    EXPECT_EQ(model->practice(), Practice::Done);
    ASSERT_TRUE(model->jumpAt().has_value());
    EXPECT_NEAR(*model->jumpAt(), timer->now(), 1e-6);
}

// Non-blank text already in the field is kept, even after the delay has passed.
TEST_F(PracticeFixture, ADictationNeverOverwritesWhatIsWritten)
{
    model->setPracticeText(QStringLiteral("Déjà là"));
    model->received(QStringLiteral("Bonjour Nimbo."));
    timer->advance(1);
    EXPECT_EQ(model->practiceText(), QStringLiteral("Déjà là"));
}

// Off step 1, `received` schedules nothing at all, so the timer queue stays empty.
TEST_F(PracticeFixture, ADictationForAnotherStepIsDropped)
{
    model->go(2);
    model->received(QStringLiteral("Bonjour Nimbo."));
    EXPECT_EQ(timer->waiting(), 0u);
    EXPECT_TRUE(model->practiceText().isEmpty());
}

// The delayed work is tied to the model as its context; once the model is destroyed, the timer
// drops the entry without running it.
TEST_F(PracticeFixture, ADictationArrivingAfterTheModelIsGoneIsDropped)
{
    model->received(QStringLiteral("Bonjour Nimbo."));
    model.reset();
    timer->advance(1); // must not touch the destroyed model
    EXPECT_EQ(timer->waiting(), 0u);
}

// Whitespace alone neither achieves the practice nor sets `jumpAt`; a single visible character
// does.
TEST_F(PracticeFixture, TypedTextAchievesThePracticeButBlanksDoNot)
{
    model->setPracticeText(QStringLiteral("   "));
    EXPECT_EQ(model->practice(), Practice::Waiting);
    EXPECT_FALSE(model->jumpAt().has_value());
    model->setPracticeText(QStringLiteral("   a"));
    EXPECT_EQ(model->practice(), Practice::Done);
}

TEST_F(PracticeFixture, TextOnAnotherStepDoesNotAchieveIt)
{
    model->go(2);
    model->setPracticeText(QStringLiteral("Bonjour"));
    EXPECT_EQ(model->practice(), Practice::Waiting);
}

// Done sticks: it survives leaving and re-entering the step, and even clearing the field.
TEST_F(PracticeFixture, AnAchievedPracticeSurvivesLeavingAndComingBack)
{
    model->setPracticeText(QStringLiteral("Bonjour"));
    model->go(2);
    model->go(1);
    EXPECT_EQ(model->practice(), Practice::Done);
    model->setPracticeText(QString());
    EXPECT_EQ(model->practice(), Practice::Done);
}

// Leaving step 1 and coming back resets a Failed practice to Waiting and empties the failure text.
TEST_F(PracticeFixture, ComingBackToTheStepClearsAFailure)
{
    model->dictationFailed(failure);
    model->go(0);
    model->go(1);
    EXPECT_EQ(model->practice(), Practice::Waiting);
    EXPECT_TRUE(model->practiceFailure().isEmpty());
}

} // namespace
