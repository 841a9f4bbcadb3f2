#pragma once

#include "speech/logit_filters.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace speech {

// Where the decoding loop gets its logits: the model over one window's audio, or a script in
// the tests.
class LogitSource {
public:
    struct PromptLogits {
        std::vector<float> last; // at the last prompt position: the first step's logits
        std::vector<float> sot; // at the start-of-transcript position, before any filter
    };

    virtual ~LogitSource() = default;
    // Runs the prompt once for the window.
    virtual PromptLogits prompt(std::span<const std::int32_t> tokens, int sotIndex) = 0;
    // Starts `count` sequences, each continuing from the prompt.
    virtual void fork(int count) = 0;
    // Feeds `token` to sequence `sequence` and returns the logits of its next step.
    virtual std::vector<float> next(int sequence, std::int32_t token) = 0;
};

// The decoding settings that shape one window (the transcription's options, less the audio).
struct WindowOptions {
    int sampleLength = 224; // most tokens sampled per window
    int bestOf = 5; // candidates sampled at a temperature above 0
    int topK = 5; // sampling draws from this many likeliest tokens (0: all)
    std::vector<float> temperatures{0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f};
    std::optional<float> compressionRatioThreshold = 2.4f;
    std::optional<float> logProbThreshold = -1.0f;
    std::optional<float> firstTokenLogProbThreshold = -1.5f;
    std::optional<float> noSpeechThreshold = 0.6f;
    std::uint32_t seed = 0; // for sampling, so runs repeat
};

// One decoded sequence of a window.
struct WindowDecoding {
    std::vector<std::int32_t> tokens; // sampled, end-of-text excluded
    std::string text; // the bytes of its text tokens
    double sumLogProb = 0;
    float avgLogProb = 0; // sum / (tokens + 1), the end counting as one
    float firstTokenLogProb = 0;
    float compressionRatio = 0;
    float noSpeechProb = 0;
    float temperature = 0;
};

// The text's size (UTF-8 bytes) over its size compressed by zlib at its default level, as the
// reference measures it; 0 for an empty text.
float compressionRatio(const std::string &text);

// Whether a result calls for decoding again warmer: text that repeats itself (compresses
// above the threshold), a low average log-probability, or an unlikely first token; but not
// when the window is probably silence (no-speech above its threshold with a low average), which
// warmer decoding would not mend.
bool needsFallback(const WindowDecoding &result, const WindowOptions &options);

// Whether the window is silence and its text is dropped: no-speech above the threshold,
// unless the average log-probability is above its threshold.
bool isSilence(const WindowDecoding &result, const WindowOptions &options);

// Decodes one window: the prompt once, then greedy at the first temperature, and at each
// further temperature the best of `bestOf` samples (by sum of log-probabilities over the
// number of tokens),
// until a result needs no fallback or the temperatures run out (the last result stands).
// `textBytes` gives a token's text bytes (empty for special tokens).
WindowDecoding decodeWindow(LogitSource &source, std::span<const std::int32_t> prompt, int sotIndex,
    const FilterContext &filters, const WindowOptions &options,
    const std::function<std::string(std::int32_t)> &textBytes);

// The same with the bytes from a vocabulary.
WindowDecoding decodeWindow(LogitSource &source, std::span<const std::int32_t> prompt, int sotIndex,
    const FilterContext &filters, const WindowOptions &options, const Vocabulary &vocabulary);

} // namespace speech
