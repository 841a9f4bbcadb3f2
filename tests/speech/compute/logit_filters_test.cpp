// The per-step logit filters as a table: tokens sampled so far, options, and which ids must be
// forbidden or left free afterwards.
#include "scripted_tokens.h"
#include "speech/logit_filters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace speech;
using namespace speech_test;

namespace {

// One table row, filled in declaration order: tokens already sampled, the options copied into
// FilterContext, optional starting logits, then the ids that must end forbidden and the ids that
// must stay finite. maxInitial defaults to 50, and a row that passes {} leaves it empty.
struct FilterCase {
    const char *name;
    std::vector<std::int32_t> sampled;
    bool withoutTimestamps = false;
    bool suppressBlank = false;
    std::optional<int> maxInitial = 50;
    std::vector<float> logits; // empty: even logits
    std::vector<std::int32_t> forbiddenIds;
    std::vector<std::int32_t> freeIds;
};

class Filters : public testing::TestWithParam<FilterCase> { };

// Built once at namespace scope because each FilterContext keeps only its address.
const SpecialTokens specials = scriptedSpecials();

} // namespace

TEST_P(Filters, ForbidWhatTheRulesForbid)
{
    // Only the listed ids are checked. An id named in neither list may end either way.
    const FilterCase &c = GetParam();
    FilterContext context;
    context.special = &specials;
    context.vocabularySize = scriptedVocabulary;
    context.withoutTimestamps = c.withoutTimestamps;
    context.suppressBlank = c.suppressBlank;
    context.blankToken = scriptedBlank;
    context.maxInitialTimestampIndex = c.maxInitial;
    // An empty row gets all-zero logits, so nothing is favoured and every forbidden id comes from
    // the rules alone.
    std::vector<float> logits = c.logits.empty() ? std::vector<float>(scriptedVocabulary, 0.0f) : c.logits;
    applyLogitFilters(logits, c.sampled, context);
    for (const std::int32_t id : c.forbiddenIds)
        EXPECT_EQ(logits[std::size_t(id)], forbidden) << "id " << id;
    // Free means only "not −infinity"; a rule may still lower a free id by a finite amount.
    for (const std::int32_t id : c.freeIds)
        EXPECT_NE(logits[std::size_t(id)], forbidden) << "id " << id;
}

// Text ids 0..9, EOT 10, specials 11..19, timestamps from 20.
INSTANTIATE_TEST_SUITE_P(Rules, Filters,
    testing::Values(FilterCase{"SpecialTokensAreNeverSampled", {1}, true, false, {}, {},
                        {11, 12, 13, 14, 15, 16, 17, 18, 19}, {0, 9, 10}},
        FilterCase{
            "WithoutTimestampsNoTimestampIsSampled", {}, true, false, {}, {}, {20, 25, 59}, {0, 3, 10}},
        FilterCase{"BlankAndEndAreForbiddenOnTheFirstStepOnly", {}, true, true, {}, {}, {3, 10}, {0, 4}},
        FilterCase{"BlankIsFreeLater", {1}, true, true, {}, {}, {}, {3, 10}},
        FilterCase{"AWindowOpensOnAnEarlyTimestamp", {}, false, false, 5, {}, {0, 9, 10, 26, 59}, {20, 25}},
        FilterCase{"WithNoInitialLimitAnyTimestampOpens", {}, false, false, {}, {}, {0, 10}, {20, 59}},
        FilterCase{"ALoneTimestampIsFollowedByATimestampOrTheEnd", {20, 1, 25}, false, false, 50,
            favouring(10, 8.0f), {0, 9, 20, 24}, {10, 25, 26}},
        FilterCase{"AClosedPairIsFollowedByTextOrTheEnd", {20, 1, 25, 25}, false, false, 50, {},
            {20, 25, 26, 59}, {0, 10}},
        FilterCase{"TimestampsNeverGoBack", {20, 1, 25, 25, 2}, false, false, 50, favouring(0, 8.0f),
            {20, 24, 25}, {26, 10, 0}},
        FilterCase{"LikelyTimestampsAreForced", {22, 1}, false, false, 50,
            [] {
                // Each timestamp a little below the best text token, together far above it.
                std::vector<float> logits(scriptedVocabulary, -5.0f);
                // With these values, forty timestamps at e^1.5 ≈ 4.48 each sum to about 179,
                // against e^2 ≈ 7.39 for token 1.
                logits[1] = 2.0f;
                for (int t = 20; t < 60; ++t)
                    logits[std::size_t(t)] = 1.5f;
                return logits;
            }(),
            {0, 1, 9}, {23, 40}},
        FilterCase{"UnlikelyTimestampsLeaveTextFree", {22, 1}, false, false, 50, favouring(1, 8.0f), {},
            {1, 10, 23}}),
    [](const testing::TestParamInfo<FilterCase> &info) { return std::string(info.param.name); });

TEST(LogSoftmax, NormalisesAndKeepsForbiddenIds)
{
    // e^0 + e^log3 = 1 + 3 = 4, so the expected probabilities are 1/4 and 3/4. The forbidden entry
    // adds exp(−∞) = 0 to the sum and must come back unchanged.
    const std::vector<float> logits{0.0f, std::log(3.0f), forbidden};
    const std::vector<float> out = logSoftmax(logits);
    EXPECT_NEAR(out[0], std::log(0.25f), 1e-6);
    EXPECT_NEAR(out[1], std::log(0.75f), 1e-6);
    EXPECT_EQ(out[2], forbidden);
}

// A step's summary (best id, log-softmax shift) gives the first maximum and, for every id,
// the log-probability std::exp in double gives, ties and forbidden ids included.
TEST(LogitSummary, GivesTheFirstMaximumAndEachLogProbability)
{
    // In the third case every id is forbidden, so only the equality branch below runs. The fourth
    // case spreads values from −900 to 40.
    const std::vector<std::vector<float>> cases{
        {0.5f, 2.0f, -1.0f, 2.0f, forbidden, 1.0f, 2.0f, -3.0f}, // ties: the first 2.0 wins
        {forbidden, forbidden, 3.0f, forbidden, forbidden, -2.0f, 0.0f, 1.0f, 0.5f},
        {forbidden, forbidden, forbidden, forbidden},
        {-40.0f, 40.0f, -40.0f, 39.5f, 0.0f, 40.0f, -1.0f, 2.0f, 7.0f, -900.0f}, // far apart
    };
    for (std::size_t c = 0; c < cases.size(); ++c) {
        const std::vector<float> &logits = cases[c];
        const LogitSummary summary = summarize(logits);
        // std::max_element returns the first of equal maxima, and this is what summary.best must
        // match.
        const auto first = std::max_element(logits.begin(), logits.end());
        EXPECT_EQ(summary.best, std::int32_t(first - logits.begin())) << c;
        double sum = 0;
        for (const float v : logits)
            sum += std::exp(double(v) - *first);
        for (std::size_t i = 0; i < logits.size(); ++i) {
            const float got = summary.logProbability(logits[i]);
            // Forbidden ids are compared by equality. In the all-forbidden case the formula would
            // take (−∞) − (−∞) and give NaN.
            if (logits[i] == forbidden)
                EXPECT_EQ(got, forbidden) << c << " id " << i;
            else
                EXPECT_FLOAT_EQ(got, float(double(logits[i]) - *first - std::log(sum))) << c << " id " << i;
        }
    }
}
