/*
 * Implements the per-step logit masks of decoding and the log-softmax behind them.
 * applyLogitFilters first forbids the fixed special tokens, the language range and the caller's
 * suppressed ids. It then either removes every timestamp or hands off to applyTimestampRules. The
 * last timestamp rule takes a log-softmax of the logits as already masked, so it must run after
 * the other masks. logSoftmax is built on summarize's shift, so both agree on every
 * log-probability.
 */
#include "speech/logit_filters.h"

#include "speech/cpu_features.h"
#include "speech/kernels_avx2.h"
#include "speech/layer_ops.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace speech {

namespace {

constexpr float minusInfinity = -std::numeric_limits<float>::infinity();

// Both ends are clamped to the span, so negative or past-the-end bounds forbid nothing outside it.
// A `to` below `from` becomes an empty range.
void forbid(std::span<float> logits, std::int64_t from, std::int64_t to)
{
    from = std::clamp<std::int64_t>(from, 0, std::int64_t(logits.size()));
    to = std::clamp<std::int64_t>(to, from, std::int64_t(logits.size()));
    std::fill(logits.begin() + from, logits.begin() + to, minusInfinity);
}

// Ids outside the logits, negative or past the end, are ignored.
void forbidOne(std::span<float> logits, std::int64_t id)
{
    if (id >= 0 && id < std::int64_t(logits.size()))
        logits[std::size_t(id)] = minusInfinity;
}

void applyTimestampRules(
    std::span<float> logits, std::span<const std::int32_t> sampled, const FilterContext &context)
{
    const SpecialTokens &special = *context.special;
    const std::int32_t begin = special.timestampBegin;
    const std::size_t count = sampled.size();
    // With only one token sampled, the penultimate counts as a timestamp. So an opening timestamp
    // is treated as a closed pair and must be followed by text or end-of-text.
    const bool lastWasTimestamp = count >= 1 && sampled[count - 1] >= begin;
    const bool penultimateWasTimestamp = count < 2 || sampled[count - 2] >= begin;
    if (lastWasTimestamp) {
        if (penultimateWasTimestamp)
            forbid(logits, begin, std::int64_t(logits.size())); // a pair closed: text or end next
        else
            forbid(logits, 0, special.eot); // a lone timestamp: another one or end next
    }

    // The latest timestamp among all sampled tokens of the window.
    std::optional<std::int32_t> lastTimestamp;
    for (const std::int32_t token : sampled)
        if (token >= begin)
            lastTimestamp = token;
    // Example: if the last timestamp is begin + 10 and it is a lone one, ids below begin + 10 are
    // forbidden and begin + 10 may close the pair. After a closed pair, begin + 10 is forbidden
    // too.
    if (lastTimestamp) {
        // Never backwards; a lone timestamp may be repeated to close its pair.
        const std::int32_t lowest
            = lastWasTimestamp && !penultimateWasTimestamp ? *lastTimestamp : *lastTimestamp + 1;
        forbid(logits, begin, lowest);
    }

    if (count == 0) {
        forbid(logits, 0, begin); // a window opens on a timestamp
        // The limit counts from timestampBegin. With 50, ids from begin + 51 on are forbidden and
        // begin + 50 itself stays allowed.
        if (context.maxInitialTimestampIndex)
            forbid(logits, std::int64_t(begin) + *context.maxInitialTimestampIndex + 1,
                std::int64_t(logits.size()));
    }

    // Taken from the logits as already masked, so forbidden tokens carry no probability. If every
    // timestamp is forbidden, timestampMass is -inf and the test below is false, and the same
    // holds when every logit is -inf.
    const std::vector<float> logProbs = logSoftmax(logits);
    const float timestampMass = logSumExp(logProbs.data() + begin, int(logProbs.size()) - begin);
    const float bestText = *std::max_element(logProbs.begin(), logProbs.begin() + begin);
    // The summed probability of all timestamps is compared with the single best id below
    // timestampBegin. Example: three timestamps at 0.2 each (0.6 in total) beat a best text token
    // at 0.3, so every id below timestampBegin is forbidden and a timestamp is forced.
    if (timestampMass > bestText)
        forbid(logits, 0, begin);
}

} // namespace

void applyLogitFilters(
    std::span<float> logits, std::span<const std::int32_t> sampled, const FilterContext &context)
{
    const SpecialTokens &special = *context.special;
    for (const std::int32_t id : {special.sot, special.startOfPrev, special.startOfLm, special.translate,
             special.transcribe, special.noSpeech, special.noTimestamps})
        forbidOne(logits, id);
    forbid(logits, special.firstLanguage, std::int64_t(special.firstLanguage) + special.languageCount);
    for (const std::int32_t id : context.suppressTokens)
        forbidOne(logits, id);
    // Applies only on the first step of the window, when nothing has been sampled yet.
    if (context.suppressBlank && sampled.empty()) {
        forbidOne(logits, special.eot);
        if (context.blankToken)
            forbidOne(logits, *context.blankToken);
    }
    if (context.withoutTimestamps) {
        forbid(logits, special.timestampBegin, std::int64_t(logits.size()));
        return;
    }
    applyTimestampRules(logits, sampled, context);
}

std::vector<float> logSoftmax(std::span<const float> logits)
{
    // Starts as all -inf, so a row with no finite logit is returned unchanged.
    std::vector<float> out(logits.size(), minusInfinity);
    const LogitSummary summary = summarize(logits);
    if (summary.top == minusInfinity)
        return out;
    for (std::size_t i = 0; i < logits.size(); ++i)
        out[i] = summary.logProbability(logits[i]);
    return out;
}

float LogitSummary::logProbability(float logit) const
{
    // Keeps -inf exact instead of subtracting from it, and avoids subtracting the +inf shift of an
    // all -inf row.
    if (logit == minusInfinity || top == minusInfinity)
        return minusInfinity;
    return float(double(logit) - shift);
}

LogitSummary summarize(std::span<const float> logits)
{
    LogitSummary summary;
    summary.top = minusInfinity;
    // Strict > keeps the first of equal maxima as best.
    for (std::size_t i = 0; i < logits.size(); ++i)
        if (logits[i] > summary.top) {
            summary.top = logits[i];
            summary.best = std::int32_t(i);
        }
    // For an empty or all -inf span, best stays 0 and shift is +inf.
    if (summary.top == minusInfinity) {
        summary.shift = std::numeric_limits<double>::infinity();
        return summary;
    }
    double sum = 0;
    // Every term is shifted by top, so the largest term is exactly 1 and no exponential overflows.
    if (hasAvx2Kernels())
        sum = avx2::expShiftSumDouble(logits.data(), int(logits.size()), summary.top);
    else
        for (const float v : logits)
            sum += std::exp(double(v) - summary.top);
    // Example: logits {2, 2} give top 2, sum 2 and shift 2 + ln 2, so each id's log-probability is
    // −ln 2.
    summary.shift = double(summary.top) + std::log(sum);
    return summary;
}

} // namespace speech
