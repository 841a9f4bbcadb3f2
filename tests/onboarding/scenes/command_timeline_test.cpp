#include "onboarding/command_timeline.h"

#include <gtest/gtest.h>

namespace {

// Characters of the "translate" row: copied 28, said 18, result 33.
const CommandExample &translate()
{
    return CommandExample::byId(QStringLiteral("translate"));
}

struct CommandCase {
    double t;
    CommandSceneState expected;
};

CommandSceneState frame(int step, int selected, double copyBadge, double voice, bool keyDown, int said,
    int wave, double panel, int result, double pasteBadge, double pasted)
{
    return {step, selected, copyBadge, voice, keyDown, said, wave, panel, result, pasteBadge, pasted};
}

class CommandTimelineAt : public ::testing::TestWithParam<CommandCase> { };

TEST_P(CommandTimelineAt, GivesTheFrameOfItsTime)
{
    const CommandCase &c = GetParam();
    const CommandSceneState s = CommandTimeline::at(c.t, translate());
    EXPECT_EQ(s.step, c.expected.step);
    EXPECT_EQ(s.selected, c.expected.selected);
    EXPECT_NEAR(s.copyBadge, c.expected.copyBadge, 1e-9);
    EXPECT_NEAR(s.voice, c.expected.voice, 1e-9);
    EXPECT_EQ(s.keyDown, c.expected.keyDown);
    EXPECT_EQ(s.said, c.expected.said);
    EXPECT_EQ(s.wave, c.expected.wave);
    EXPECT_NEAR(s.panel, c.expected.panel, 1e-9);
    EXPECT_EQ(s.result, c.expected.result);
    EXPECT_NEAR(s.pasteBadge, c.expected.pasteBadge, 1e-9);
    EXPECT_NEAR(s.pasted, c.expected.pasted, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Translate, CommandTimelineAt,
    ::testing::Values(
        // The start: nothing shown yet.
        CommandCase{0.0, frame(1, 0, 0, 0, false, 0, 0, 0, 0, 0, 0)},
        // Mid-sweep: R = 0.5714…, eased and quantised to 0.6, so 0.6 × 28 = 16 selected.
        CommandCase{1.0, frame(1, 16, 0, 0, false, 0, 0, 0, 0, 0, 0)},
        // The copy badge half shown, the whole text selected.
        CommandCase{1.45, frame(1, 28, 0.5, 0, false, 0, 0, 0, 0, 0, 0)},
        // The guide moves to step 2 exactly at 2.2 s.
        CommandCase{2.2, frame(2, 28, 0.5, 0, false, 0, 0, 0, 0, 0, 0)},
        // The key goes down at 2.3 s, the bar barely up (0.104 → 0.1), the bars moving.
        CommandCase{2.3, frame(2, 28, 0, 0.1, true, 0, 27, 0, 0, 0, 0)},
        // Half the instruction typed.
        CommandCase{3.2, frame(2, 28, 0, 1, true, 9, 38, 0, 0, 0, 0)},
        // The key is released at 4.0 s exactly.
        CommandCase{4.0, frame(2, 28, 0, 1, false, 18, 48, 0, 0, 0, 0)},
        // Step 3 at 4.3 s; the voice bar is gone and so is its wave.
        CommandCase{4.3, frame(3, 28, 0, 0, false, 18, 0, 0, 0, 0, 0)},
        // Half the result typed into the panel.
        CommandCase{5.3, frame(3, 28, 0, 0, false, 18, 0, 1, 16, 0, 0)},
        // The selection ends at 7.0 s; the panel starts to go, the paste badge is up.
        CommandCase{7.0, frame(3, 0, 0, 0, false, 18, 0, 1, 33, 1, 0)},
        // The still frame: only the pasted result.
        CommandCase{8.5, frame(3, 0, 0, 0, false, 18, 0, 0, 33, 0, 1)},
        // The pasted result fades out over the last 0.3 s of the pass.
        CommandCase{9.45, frame(3, 0, 0, 0, false, 18, 0, 0, 33, 0, 0.5)},
        CommandCase{9.55, frame(3, 0, 0, 0, false, 18, 0, 0, 33, 0, 0.05)}));

TEST(CommandTimeline, JustBeforeEachBoundaryTheEarlierStateHolds)
{
    EXPECT_EQ(CommandTimeline::at(2.1999, translate()).step, 1);
    EXPECT_EQ(CommandTimeline::at(4.2999, translate()).step, 2);
    EXPECT_FALSE(CommandTimeline::at(2.2999, translate()).keyDown);
    EXPECT_TRUE(CommandTimeline::at(3.9999, translate()).keyDown);
    EXPECT_EQ(CommandTimeline::at(6.9999, translate()).selected, 28);
}

TEST(CommandTimeline, CountsFollowEachExamplesTexts)
{
    // The "reply" row: said 31 characters, result 16; its keepsCopied does not change the
    // timeline, only the views read it.
    const CommandExample &reply = CommandExample::byId(QStringLiteral("reply"));
    EXPECT_TRUE(reply.keepsCopied);
    const CommandSceneState s = CommandTimeline::at(8.5, reply);
    EXPECT_EQ(s.said, 31);
    EXPECT_EQ(s.result, 16);
    EXPECT_EQ(CommandTimeline::at(8.5, reply), CommandTimeline::at(reply, 8.5));
}

TEST(CommandTimeline, CountsAreCharactersNotCodeUnits)
{
    // An emoji is two UTF-16 units but one character; a letter with a combining accent too.
    const CommandExample example{QStringLiteral("x"), QStringLiteral("X"),
        QStringLiteral("e\u0301\U0001F600"), QStringLiteral("ab"), QStringLiteral("\U0001F600\U0001F600"),
        false};
    const CommandSceneState s = CommandTimeline::at(8.5, example);
    EXPECT_EQ(s.said, 2);
    EXPECT_EQ(s.result, 2);
}

TEST(CommandExamples, AreTheFiveInPickerOrderAndAnUnknownIdPlaysTranslate)
{
    QStringList names;
    for (const CommandExample &example : CommandExample::all())
        names << example.name;
    EXPECT_EQ(names,
        (QStringList{QStringLiteral("Traduire"), QStringLiteral("Résumer"), QStringLiteral("Corriger"),
            QStringLiteral("Raccourcir"), QStringLiteral("Répondre")}));
    EXPECT_EQ(CommandExample::byId(QStringLiteral("nope")).id, QStringLiteral("translate"));
    EXPECT_EQ(CommandExample::byId(QStringLiteral("fix")).copied,
        QStringLiteral("Je vous est envoyer le fichier hier."));
}

} // namespace
