#pragma once

#include "speech/vocabulary.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace speech {

// What the filters of one decoding step need to know.
struct FilterContext {
    const SpecialTokens *special = nullptr;
    int vocabularySize = 0;
    bool withoutTimestamps = false;
    // Text tokens always forbidden (the caller's list, e.g. non-speech symbols).
    std::span<const std::int32_t> suppressTokens;
    // Forbid " " and end-of-text on the first step, so a window does not open on a blank.
    bool suppressBlank = false;
    std::optional<std::int32_t> blankToken; // the vocabulary's " "
    // The latest timestamp index allowed on the first step (1.0 s = 50); none: no limit.
    std::optional<int> maxInitialTimestampIndex;
};

// Sets to -inf, in place, every logit the next token may not take, given the tokens sampled so
// far in this window (after the prompt):
// - special tokens that are never text: start-of-transcript, start-of-previous, start-of-LM,
//   translate, transcribe, no-speech, no-timestamps and every language token; the caller's
//   suppressed tokens; on the first step, " " and end-of-text when suppressBlank;
// - timestamps: all of them without timestamps; otherwise they come in pairs (after a pair,
//   text or end; after a lone timestamp, a timestamp or end), never go backwards, the window
//   opens on one no later than the initial limit, and one is forced when the timestamps
//   together are likelier than any single text token.
void applyLogitFilters(
    std::span<float> logits, std::span<const std::int32_t> sampled, const FilterContext &context);

// log(softmax(logits)) in double precision, -inf where the logit is -inf.
std::vector<float> logSoftmax(std::span<const float> logits);

// What a decoding step needs of its logits without a vector of log-probabilities: the likeliest
// id (the first of equals) and the log-softmax's shift, so that id i's log-probability is
// logits[i] − shift, as logSoftmax gives it.
struct LogitSummary {
    std::int32_t best = 0;
    float top = 0; // logits[best]
    double shift = 0; // top + log Σ exp(logit − top), in double; +inf when every logit is -inf
    float logProbability(float logit) const;
};

// One pass over the logits (the exponentials four at a time where the processor has AVX2: a
// step's 51865 std::exp calls cost as much as its cross-attention).
LogitSummary summarize(std::span<const float> logits);

} // namespace speech
