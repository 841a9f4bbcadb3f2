// The decoding loop of one window on scripted logits: greedy choice and end, the fallback
// rules (compression ratio, average and first-token log-probability, no-speech), best of five
// at a raised temperature, and the silence rule.
#include "scripted_tokens.h"
#include "speech/window_decoding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace speech;
using namespace speech_test;

namespace {

const SpecialTokens specialIds = scriptedSpecials();

// Logits from a script: given the temperature's attempt number, the sequence and the tokens it
// has so far, what comes next.
class ScriptedSource final : public LogitSource {
public:
    using Script
        = std::function<std::vector<float>(int attempt, int sequence, const std::vector<std::int32_t> &)>;

    ScriptedSource(Script script, std::vector<float> sotLogits)
        : script_(std::move(script))
        , sot_(std::move(sotLogits))
    {
    }

    PromptLogits prompt(std::span<const std::int32_t>, int) override
    {
        ++prompts;
        return {script_(0, 0, {}), sot_};
    }
    void fork(int count) override
    {
        forks.push_back(count);
        sequences_.assign(std::size_t(count), {});
    }
    std::vector<float> next(int sequence, std::int32_t token) override
    {
        auto &tokens = sequences_[std::size_t(sequence)];
        tokens.push_back(token);
        return script_(int(forks.size()) - 1, sequence, tokens);
    }

    int prompts = 0;
    std::vector<int> forks; // candidates per attempt

private:
    Script script_;
    std::vector<float> sot_;
    std::vector<std::vector<std::int32_t>> sequences_;
};

FilterContext textOnly()
{
    FilterContext context;
    context.special = &specialIds;
    context.vocabularySize = scriptedVocabulary;
    context.withoutTimestamps = true;
    return context;
}

std::string letters(std::int32_t token)
{
    return token < 10 ? std::string(1, char('a' + token)) : std::string();
}

WindowDecoding run(ScriptedSource &source, const WindowOptions &options)
{
    const std::int32_t prompt[1] = {specialIds.sot};
    return decodeWindow(source, prompt, 0, textOnly(), options, letters);
}

// A sentence "bcd" then the end, with a clear margin: no fallback.
std::vector<float> sentence(int, int, const std::vector<std::int32_t> &tokens)
{
    const std::int32_t script[] = {1, 2, 3, specialIds.eot};
    return favouring(script[std::min<std::size_t>(tokens.size(), 3)], 12.0f);
}

// The same token forever: text that compresses well.
std::vector<float> stuck(int attempt, int, const std::vector<std::int32_t> &tokens)
{
    if (attempt == 0)
        return favouring(tokens.size() < 60 ? 4 : specialIds.eot, 12.0f);
    return sentence(attempt, 0, tokens);
}

std::vector<float> quietSot(float noSpeechLogit)
{
    std::vector<float> sot(scriptedVocabulary, 0.0f);
    sot[std::size_t(specialIds.noSpeech)] = noSpeechLogit;
    return sot;
}

} // namespace

TEST(WindowDecoding, GreedyTakesTheArgmaxUntilTheEnd)
{
    ScriptedSource source(sentence, quietSot(0.0f));
    const WindowDecoding result = run(source, WindowOptions{});
    EXPECT_EQ(result.tokens, (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(result.text, "bcd");
    EXPECT_EQ(result.temperature, 0.0f);
    EXPECT_EQ(source.prompts, 1);
    EXPECT_EQ(source.forks, std::vector<int>{1});
    EXPECT_GT(result.avgLogProb, -0.01f);
    // Softmax at the SOT position, unfiltered: e^0 / (59 + e^0)... every logit 0 → 1/60.
    EXPECT_NEAR(result.noSpeechProb, 1.0f / 60, 1e-6);
}

TEST(WindowDecoding, StopsAtTheSampleLength)
{
    ScriptedSource source(
        [](int, int, const std::vector<std::int32_t> &) { return favouring(5, 12.0f); }, quietSot(0.0f));
    WindowOptions options;
    options.sampleLength = 7;
    options.compressionRatioThreshold.reset();
    const WindowDecoding result = run(source, options);
    EXPECT_EQ(result.tokens.size(), 7u);
}

TEST(WindowDecoding, RepetitiveTextFallsBackToBestOfFiveWarmer)
{
    ScriptedSource source(stuck, quietSot(0.0f));
    const WindowDecoding result = run(source, WindowOptions{});
    EXPECT_EQ(source.forks, (std::vector<int>{1, 5}));
    EXPECT_NEAR(result.temperature, 0.2f, 1e-6);
    // The first token comes from the prompt's logits, the same at every temperature.
    EXPECT_EQ(result.text, "ecd");
    EXPECT_GT(compressionRatio(std::string(60, 'e')), 2.4f);
}

struct FallbackCase {
    const char *name;
    float marginAtZero; // how sure the model is at temperature 0 (low: low log-probability)
    float noSpeechLogit;
    std::optional<float> firstTokenThreshold;
    float firstTokenMargin;
    std::vector<int> expectedForks;
    bool silence;
};

class Fallback : public testing::TestWithParam<FallbackCase> { };

// The sure sentence, or at attempt 0 an unsure one (every token barely above the rest).
TEST_P(Fallback, FollowsTheThresholds)
{
    const FallbackCase c = GetParam();
    ScriptedSource source(
        [&](int attempt, int, const std::vector<std::int32_t> &tokens) {
            const std::int32_t script[] = {1, 2, 3, specialIds.eot};
            const std::int32_t token = script[std::min<std::size_t>(tokens.size(), 3)];
            if (attempt > 0)
                return favouring(token, 12.0f);
            return favouring(token, tokens.empty() ? c.firstTokenMargin : c.marginAtZero);
        },
        quietSot(c.noSpeechLogit));
    WindowOptions options;
    options.firstTokenLogProbThreshold = c.firstTokenThreshold;
    const WindowDecoding result = run(source, options);
    EXPECT_EQ(source.forks, c.expectedForks);
    EXPECT_EQ(isSilence(result, options), c.silence);
}

// 60 ids: a margin of 12 gives log p ≈ 0, a margin of 1 gives log p ≈ −3.1.
INSTANTIATE_TEST_SUITE_P(Rules, Fallback,
    testing::Values(FallbackCase{"SureTextNeedsNoFallback", 12.0f, 0.0f, -1.5f, 12.0f, {1}, false},
        FallbackCase{"LowAverageLogProbFallsBack", 1.0f, 0.0f, -1.5f, 12.0f, {1, 5}, false},
        // Probably silence: no-speech over 0.6 and a low average: keep the result, drop it.
        FallbackCase{"SilenceDoesNotFallBack", 1.0f, 10.0f, -1.5f, 1.0f, {1}, true},
        // No-speech high but the text is sure: not silence.
        FallbackCase{"SureTextIsNotSilence", 12.0f, 10.0f, -1.5f, 12.0f, {1}, false},
        // The first token comes from the prompt, unsure at every temperature: every one is tried.
        FallbackCase{"UnlikelyFirstTokenFallsBack", 12.0f, 0.0f, -1.5f, 1.0f, {1, 5, 5, 5, 5, 5}, false},
        FallbackCase{"NoFirstTokenThresholdNoFallback", 12.0f, 0.0f, std::nullopt, 1.0f, {1}, false}),
    [](const testing::TestParamInfo<FallbackCase> &info) { return std::string(info.param.name); });

TEST(WindowDecoding, EveryTemperatureTriedWhenNothingSatisfiesThenTheLastStands)
{
    ScriptedSource source(
        [](int, int, const std::vector<std::int32_t> &) { return favouring(4, 12.0f); }, quietSot(0.0f));
    WindowOptions options;
    options.sampleLength = 50;
    const WindowDecoding result = run(source, options);
    EXPECT_EQ(source.forks, (std::vector<int>{1, 5, 5, 5, 5, 5}));
    EXPECT_NEAR(result.temperature, 1.0f, 1e-6);
    EXPECT_EQ(result.tokens.size(), 50u);
}

TEST(WindowDecoding, BestOfFivePicksTheHighestMeanLogProb)
{
    // At a raised temperature each candidate follows its own script: candidate 3 is the sure one.
    ScriptedSource source(
        [](int attempt, int sequence, const std::vector<std::int32_t> &tokens) {
            if (attempt == 0)
                return favouring(tokens.size() < 3 ? 4 : specialIds.eot, 0.5f); // unsure: fallback
            const float margin = sequence == 3 ? 30.0f : 2.0f;
            return favouring(tokens.size() < 3 ? std::int32_t(sequence) : specialIds.eot, margin);
        },
        quietSot(0.0f));
    WindowOptions options;
    options.topK = 1; // sampling from the single likeliest token: each candidate follows its script
    options.firstTokenLogProbThreshold.reset();
    const WindowDecoding result = run(source, options);
    ASSERT_EQ(source.forks, (std::vector<int>{1, 5}));
    // Every candidate opens on the prompt's token 4, then follows its own script.
    EXPECT_EQ(result.text, "edd");
}
