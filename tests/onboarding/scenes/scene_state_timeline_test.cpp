#include "onboarding/dictionary_scene_state.h"
#include "onboarding/snippet_scene_state.h"

#include <gtest/gtest.h>

namespace {

// --- Snippets: 6.4 s per example; "mon adresse" is 11 characters, its text 29; the second
// row's trigger is 23 characters and its text 63.

struct SnippetCase {
    double t;
    SnippetSceneState expected;
};

SnippetSceneState snippet(
    int index, int step, double voice, bool keyDown, int said, int wave, int written, double fade)
{
    return {index, step, voice, keyDown, said, wave, written, fade};
}

class SnippetAt : public ::testing::TestWithParam<SnippetCase> { };

TEST_P(SnippetAt, GivesTheFrameOfItsTime)
{
    const SnippetCase &c = GetParam();
    const SnippetSceneState s = SnippetSceneState::at(c.t);
    EXPECT_EQ(s.index, c.expected.index);
    EXPECT_EQ(s.step, c.expected.step);
    EXPECT_NEAR(s.voice, c.expected.voice, 1e-9);
    EXPECT_EQ(s.keyDown, c.expected.keyDown);
    EXPECT_EQ(s.said, c.expected.said);
    EXPECT_EQ(s.wave, c.expected.wave);
    EXPECT_EQ(s.written, c.expected.written);
    EXPECT_NEAR(s.fade, c.expected.fade, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Film, SnippetAt,
    ::testing::Values(SnippetCase{0.0, snippet(0, 1, 0, false, 0, 0, 0, 1)},
        // The key goes down at 0.5 s, the trigger is half said at 1.3 s.
        SnippetCase{0.5, snippet(0, 1, 0.35, true, 0, 6, 0, 1)},
        SnippetCase{1.3, snippet(0, 2, 1, true, 5, 15, 0, 1)},
        // Released at 2.0 s exactly; step 3 and the typing start at 2.3 s.
        SnippetCase{2.0, snippet(0, 2, 1, false, 11, 24, 0, 1)},
        SnippetCase{2.3, snippet(0, 3, 0, false, 11, 0, 0, 1)},
        // The still frame: the first snippet fully written.
        SnippetCase{4.0, snippet(0, 3, 0, false, 11, 0, 29, 1)},
        // The text fades out over the last 0.4 s of an example.
        SnippetCase{6.2, snippet(0, 3, 0, false, 11, 0, 29, 0.5)},
        // The next example starts afresh at 6.4 s and types its snippet from 8.7 s.
        SnippetCase{6.4, snippet(1, 1, 0, false, 0, 0, 0, 1)},
        SnippetCase{6.4 + 2.75, snippet(1, 3, 0, false, 23, 0, 31, 1)},
        // Past the last example: the last one keeps going, faded out.
        SnippetCase{19.5, snippet(2, 3, 0, false, 15, 0, 77, 0)}));

TEST(SnippetExamples, TheSecondAndThirdHaveNoLeadAndTheFirstOneHas)
{
    const QList<SnippetExample> &all = SnippetExample::all();
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[0].lead, QStringLiteral("Tu peux m'envoyer le colis ici : "));
    EXPECT_TRUE(all[1].lead.isEmpty());
    EXPECT_TRUE(all[2].lead.isEmpty());
    EXPECT_TRUE(all[1].text.startsWith(QStringLiteral("Choisis un créneau ici : https://")));
    EXPECT_TRUE(all[1].text.endsWith(QStringLiteral("/rendez-vous")));
    EXPECT_DOUBLE_EQ(SnippetSceneState::duration(), 19.2);
}

// --- Dictionary: 9 s per example; the first sentence is 33 characters, "Figma" 5.

struct DictionaryCase {
    double t;
    DictionarySceneState expected;
};

DictionarySceneState dictionary(int index, int step, double voice, bool keyDown, int said, int wave,
    double wrongText, double rightText, double adder, int typed, bool added)
{
    return {index, step, voice, keyDown, said, wave, wrongText, rightText, adder, typed, added};
}

class DictionaryAt : public ::testing::TestWithParam<DictionaryCase> { };

TEST_P(DictionaryAt, GivesTheFrameOfItsTime)
{
    const DictionaryCase &c = GetParam();
    const DictionarySceneState s = DictionarySceneState::at(c.t);
    EXPECT_EQ(s.index, c.expected.index);
    EXPECT_EQ(s.step, c.expected.step);
    EXPECT_NEAR(s.voice, c.expected.voice, 1e-9);
    EXPECT_EQ(s.keyDown, c.expected.keyDown);
    EXPECT_EQ(s.said, c.expected.said);
    EXPECT_EQ(s.wave, c.expected.wave);
    EXPECT_NEAR(s.wrongText, c.expected.wrongText, 1e-9);
    EXPECT_NEAR(s.rightText, c.expected.rightText, 1e-9);
    EXPECT_NEAR(s.adder, c.expected.adder, 1e-9);
    EXPECT_EQ(s.typed, c.expected.typed);
    EXPECT_EQ(s.added, c.expected.added);
}

INSTANTIATE_TEST_SUITE_P(Film, DictionaryAt,
    ::testing::Values(DictionaryCase{0.0, dictionary(0, 1, 0, false, 0, 0, 0, 0, 0, 0, false)},
        // The first dictation: the key is held from 0.4 s, the sentence said as it goes.
        DictionaryCase{1.0, dictionary(0, 1, 1, true, 13, 12, 0, 0, 0, 0, false)},
        // The misheard line is up; the add field has half the word typed, not yet added.
        DictionaryCase{3.55, dictionary(0, 2, 0, false, 33, 0, 1, 0, 1, 2, false)},
        // Added from 4.05 s; the word is complete since 3.8 s.
        DictionaryCase{4.05, dictionary(0, 2, 0, false, 33, 0, 1, 0, 1, 5, true)},
        // Step 3 at 4.8 s: the add field is gone, the misheard line fading, the second
        // dictation about to start (its count restarts from 0).
        DictionaryCase{4.8, dictionary(0, 3, 0, false, 0, 0, 0.85, 0, 0, 5, true)},
        DictionaryCase{5.5, dictionary(0, 3, 1, true, 9, 66, 0, 0, 0, 5, true)},
        // The still frame: the right line with the word added.
        DictionaryCase{7.5, dictionary(0, 3, 0, false, 33, 0, 0, 1, 0, 5, true)},
        // The second example starts at 9.0 s.
        DictionaryCase{9.0, dictionary(1, 1, 0, false, 0, 0, 0, 0, 0, 0, false)},
        DictionaryCase{17.95, dictionary(1, 3, 0, false, 28, 0, 0, 0.05, 0, 6, true)}));

TEST(DictionaryTimeline, NeitherLineShowsBetweenTheTwoDictations)
{
    for (double u = 4.95; u <= 6.65; u += 0.05) {
        const DictionarySceneState s = DictionarySceneState::at(u);
        EXPECT_EQ(s.wrongText, 0) << u;
        EXPECT_EQ(s.rightText, 0) << u;
    }
}

TEST(DictionaryTimeline, TheVoiceBarAndTheAddFieldNeverShowTogether)
{
    for (int tick = 0; tick < 360; ++tick) {
        const DictionarySceneState s = DictionarySceneState::at(tick * 0.05);
        EXPECT_FALSE(s.voice > 0 && s.adder > 0) << tick * 0.05;
    }
}

TEST(DictionaryTimeline, TheButtonTurnsToAddedAt4_05)
{
    EXPECT_FALSE(DictionarySceneState::at(4.0499).added);
    EXPECT_TRUE(DictionarySceneState::at(4.05).added);
    EXPECT_EQ(DictionarySceneState::at(3.8).typed, 5);
    EXPECT_LT(DictionarySceneState::at(3.79).typed, 5);
}

TEST(DictionaryExamples, TheSecondNameIsMisheardAsTwoWords)
{
    const QList<DictionaryExample> &all = DictionaryExample::all();
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[1].wrong.split(u' ').size(), 2);
    EXPECT_TRUE(all[1].said.contains(all[1].right.toLower()));
    EXPECT_EQ(
        all[0].before + all[0].right + all[0].after, QStringLiteral("Je t'envoie la maquette sur Figma."));
}

} // namespace
