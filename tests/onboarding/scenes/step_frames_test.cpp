/*
 * Checks the frame functions behind the tutorial's three step pictures: each takes a time, a
 * sentence and, for the hold scene, the live practice state, and returns a frame of flags, mood
 * and typed text. The tests rely on each scene looping, so most cases add a shared epoch that
 * lands on phase 0 and then add a phase within the loop. The hold scene follows its loop only
 * while the practice is waiting; every other practice state fixes the frame whatever the time. The
 * mapping from practice numbers to states and the typing helper are checked as well.
 */
#include "onboarding/scene_step_frames.h"
#include "onboarding/scene_steps_qml.h"

#include <gtest/gtest.h>

namespace {

// The sentence is 27 characters long, so the 25-character prefix expected at the still time drops
// only the final " !".
const QString sentence = QStringLiteral("J'arrive dans dix minutes !");
// A wall-clock time whose phase is 0 in every loop (a multiple of 7.5 and of 8).
constexpr double epoch = 120.0 * 1000;

TEST(HoldScene, AtItsStillTimeTheSentenceIsAlmostTypedAndTheLastCaptionLit)
{
    // Only the waiting state lets the loop drive the frame; the other states are covered further
    // down.
    const HoldSceneFrame f
        = HoldSceneFrame::at(epoch + HoldSceneFrame::still, PracticeShown::waiting, sentence);
    EXPECT_FALSE(f.keyDown);
    EXPECT_FALSE(f.listening);
    EXPECT_EQ(f.mood, QStringLiteral("content"));
    // ⌊324/343 × 27⌋ = 25 characters.
    EXPECT_EQ(f.text, QStringLiteral("J'arrive dans dix minutes"));
    EXPECT_TRUE(f.caret);
    EXPECT_FALSE(f.holdLit);
    EXPECT_FALSE(f.speakLit);
    EXPECT_TRUE(f.writtenLit);
}

TEST(HoldScene, TheLoopLightsOneCaptionAtATime)
{
    struct Case {
        double p;
        bool down, hold, speak, written;
        const char *mood;
    };
    // In these cases keyDown and listening always match, which is why one column checks both.
    const Case cases[] = {
        {0.3, false, false, false, false, "content"},
        {1.0, true, true, false, false, "content"},
        {2.0, true, false, true, false, "content"},
        {3.6, false, false, false, true, "content"}, // released at 3.6 exactly
        {6.0, false, false, false, true, "fier"},
        {7.3, false, false, false, true, "content"},
    };
    for (const Case &c : cases) {
        const HoldSceneFrame f = HoldSceneFrame::at(epoch + c.p, PracticeShown::waiting, sentence);
        EXPECT_EQ(f.keyDown, c.down) << c.p;
        EXPECT_EQ(f.listening, c.down) << c.p;
        EXPECT_EQ(f.holdLit, c.hold) << c.p;
        EXPECT_EQ(f.speakLit, c.speak) << c.p;
        EXPECT_EQ(f.writtenLit, c.written) << c.p;
        EXPECT_EQ(f.mood, QString::fromUtf8(c.mood)) << c.p;
    }
    // At 7.3 s the whole 27-character sentence is typed; 0.2 s later the phase is back to 0 and
    // the text starts again empty.
    EXPECT_EQ(HoldSceneFrame::at(epoch + 7.3, PracticeShown::waiting, sentence).text, sentence);
    EXPECT_EQ(HoldSceneFrame::at(epoch + 7.5, PracticeShown::waiting, sentence).text, QString()) << "wraps";
}

TEST(HoldScene, AnyOtherPracticeStateIsMirroredWhateverTheTime)
{
    struct Case {
        PracticeShown live;
        bool down, caret, hold, speak, written;
        const char *mood;
    };
    const Case cases[] = {
        {PracticeShown::listening, true, true, true, true, false, "content"},
        {PracticeShown::writing, false, true, false, false, false, "content"},
        {PracticeShown::done, false, false, false, false, true, "fier"},
        {PracticeShown::failed, false, false, false, false, false, "inquiet"},
    };
    for (const Case &c : cases) {
        // The three phases fall before the press, inside the speaking beat and after the release
        // of the waiting loop, so an identical frame at all three shows the time is ignored.
        for (const double p : {0.3, 2.0, 5.2}) {
            const HoldSceneFrame f = HoldSceneFrame::at(epoch + p, c.live, sentence);
            EXPECT_EQ(f.keyDown, c.down);
            EXPECT_EQ(f.listening, c.down);
            EXPECT_EQ(f.caret, c.caret);
            EXPECT_EQ(f.holdLit, c.hold);
            EXPECT_EQ(f.speakLit, c.speak);
            EXPECT_EQ(f.writtenLit, c.written);
            EXPECT_EQ(f.mood, QString::fromUtf8(c.mood));
            EXPECT_TRUE(f.text.isEmpty());
        }
    }
}

TEST(HoldScene, PracticeNumbersFollowTheTutorialsOrder)
{
    // Numbers 0 to 4 map in order to failed, waiting, listening, writing and done; 9, outside that
    // range, falls back to waiting.
    EXPECT_EQ(StepScenes::practiceShown(0), PracticeShown::failed);
    EXPECT_EQ(StepScenes::practiceShown(1), PracticeShown::waiting);
    EXPECT_EQ(StepScenes::practiceShown(2), PracticeShown::listening);
    EXPECT_EQ(StepScenes::practiceShown(3), PracticeShown::writing);
    EXPECT_EQ(StepScenes::practiceShown(4), PracticeShown::done);
    EXPECT_EQ(StepScenes::practiceShown(9), PracticeShown::waiting);
}

TEST(HandsFreeScene, AtItsStillTimeItListensWithTheKeyUp)
{
    // In this scene the key is already released at the still time while listening goes on, which
    // the "let go" caption matches.
    const HandsFreeSceneFrame f = HandsFreeSceneFrame::at(epoch + HandsFreeSceneFrame::still, sentence);
    EXPECT_EQ(f.keyCaption, QStringLiteral("Lâche la touche"));
    EXPECT_FALSE(f.keyLit);
    EXPECT_FALSE(f.keyDown);
    EXPECT_TRUE(f.listening);
    EXPECT_TRUE(f.speakLit);
    EXPECT_TRUE(f.text.isEmpty());
    EXPECT_FALSE(f.caret);
    EXPECT_FALSE(f.badgeShown);
}

TEST(HandsFreeScene, PressesBadgesAndStrictBoundaries)
{
    struct Case {
        double p;
        bool down;
        const char *badge;
        bool listening, caret;
    };
    const Case cases[] = {
        {0.6, true, "×2", false, false},
        {0.8, false, "×2", false, false},
        {1.0, true, "×2", false, false},
        {4.3, true, "×1", false, false}, // listening has ended and the caret is not on yet
        {4.5, false, "×1", false, true},
        {5.0, false, "", false, true},
    };
    for (const Case &c : cases) {
        // Times inside the first loop, so that the boundaries are met exactly.
        const HandsFreeSceneFrame f = HandsFreeSceneFrame::at(c.p, sentence);
        EXPECT_EQ(f.keyDown, c.down) << c.p;
        EXPECT_EQ(f.badge, QString::fromUtf8(c.badge)) << c.p;
        // badgeShown only ever mirrors a non-empty badge.
        EXPECT_EQ(f.badgeShown, !f.badge.isEmpty()) << c.p;
        EXPECT_EQ(f.listening, c.listening) << c.p;
        EXPECT_EQ(f.caret, c.caret) << c.p;
    }
    EXPECT_EQ(HandsFreeSceneFrame::at(epoch + 6.0, sentence).text, sentence);
    EXPECT_EQ(HandsFreeSceneFrame::at(epoch + 6.0, sentence).mood, QStringLiteral("fier"));
}

TEST(CommandScene, AtItsStillTimeTheWholeTextIsRewritten)
{
    const QString after = QStringLiteral("Léa, je serai un peu en retard demain. Désolé !");
    const CommandSceneFrame f = CommandSceneFrame::at(epoch + CommandSceneFrame::still, after);
    EXPECT_EQ(f.text, after);
    EXPECT_TRUE(f.rewritten);
    EXPECT_EQ(f.mood, QStringLiteral("fier"));
    EXPECT_TRUE(f.caret);
    EXPECT_FALSE(f.selection);
    EXPECT_FALSE(f.speaking);
}

TEST(CommandScene, SelectionThenSpeechThenRewrite)
{
    const QString after = QStringLiteral("Court.");
    EXPECT_TRUE(CommandSceneFrame::at(epoch + 1.0, after).selectLit);
    EXPECT_FALSE(CommandSceneFrame::at(epoch + 1.0, after).speaking);
    EXPECT_TRUE(CommandSceneFrame::at(epoch + 2.0, after).speaking);
    EXPECT_TRUE(CommandSceneFrame::at(epoch + 2.0, after).selection);
    // At exactly 4.0 s the frame already counts as rewritten, yet no character of the new text has
    // been typed.
    EXPECT_TRUE(CommandSceneFrame::at(4.0, after).rewritten) << "rewritten from 4.0 s inclusive";
    EXPECT_TRUE(CommandSceneFrame::at(4.0, after).text.isEmpty());
    EXPECT_TRUE(CommandSceneFrame::at(4.0, after).caret) << "the caret shows after 3.6 s";
    // Late in the 8-second loop the frame is back to not rewritten, ready for the next pass.
    EXPECT_FALSE(CommandSceneFrame::at(epoch + 7.7, after).rewritten);
}

TEST(StepScenes, AnEmptyTextTypesNothing)
{
    EXPECT_TRUE(HoldSceneFrame::at(epoch + 6.0, PracticeShown::waiting, QString()).text.isEmpty());
    EXPECT_TRUE(CommandSceneFrame::at(epoch + 6.0, QString()).text.isEmpty());
    // Halfway through a span running from 0 to 1, half of the four characters, that is 2, are
    // typed.
    EXPECT_EQ(typedOver(QStringLiteral("abcd"), 0.5, 0.0, 1.0), QStringLiteral("ab"));
}

} // namespace
