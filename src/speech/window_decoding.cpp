/*
 * Decodes one audio window's tokens, retrying at higher temperatures, and judges the result. The
 * prompt runs once through a LogitSource, and the no-speech probability comes from the logits at
 * its start-of-transcript position. Each temperature then decodes one greedy candidate or bestOf
 * sampled ones and keeps the best by mean log-probability. It stops at the first result
 * needsFallback accepts. isSilence is the separate test for treating a window as silence.
 */
#include "speech/window_decoding.h"

#include "speech/layer_ops.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>

namespace speech {

namespace {

constexpr float minusInfinity = -std::numeric_limits<float>::infinity();

// Draws from softmax(logits / temperature) restricted to the topK likeliest tokens.
std::int32_t sample(std::span<const float> logits, float temperature, int topK, std::mt19937 &random)
{
    std::vector<std::int32_t> order(logits.size());
    std::iota(order.begin(), order.end(), 0);
    // topK ≤ 0 keeps every token. partial_sort orders only the kept ones, with order.front() the
    // likeliest.
    const std::size_t keep = topK > 0 ? std::min<std::size_t>(std::size_t(topK), order.size()) : order.size();
    std::partial_sort(order.begin(), order.begin() + std::ptrdiff_t(keep), order.end(),
        [&](std::int32_t a, std::int32_t b) { return logits[std::size_t(a)] > logits[std::size_t(b)]; });
    order.resize(keep);
    std::vector<double> weights;
    const double top = logits[std::size_t(order.front())];
    for (const std::int32_t id : order) {
        const float v = logits[std::size_t(id)];
        // Masked tokens (−∞) get weight 0, the rest exp((v − top)/T). Subtracting the top logit
        // makes the largest weight 1 so exp cannot overflow; discrete_distribution normalises the
        // weights.
        weights.push_back(v == minusInfinity ? 0.0 : std::exp((double(v) - top) / temperature));
    }
    std::discrete_distribution<std::size_t> pick(weights.begin(), weights.end());
    return order[pick(random)];
}

struct Candidate {
    std::vector<std::int32_t> tokens;
    double sumLogProb = 0;
    float firstTokenLogProb = 0;
    bool finished = false;
};

} // namespace

float compressionRatio(const std::string &text)
{
    // Repetitive text compresses well, so a looping transcript gets a high ratio: 100 bytes
    // compressed to 25 gives 4. Empty text and a zlib failure give 0.
    if (text.empty())
        return 0.0f;
    uLongf size = compressBound(uLong(text.size()));
    std::vector<Bytef> out(size);
    if (compress2(out.data(), &size, reinterpret_cast<const Bytef *>(text.data()), uLong(text.size()),
            Z_DEFAULT_COMPRESSION)
        != Z_OK)
        return 0.0f;
    return float(text.size()) / float(size);
}

bool needsFallback(const WindowDecoding &result, const WindowOptions &options)
{
    // Any crossed threshold asks for another temperature. A high no-speech probability together
    // with a low average log-probability cancels the retry, since another temperature would not
    // help.
    bool fallback = false;
    if (options.compressionRatioThreshold && result.compressionRatio > *options.compressionRatioThreshold)
        fallback = true;
    if (options.logProbThreshold && result.avgLogProb < *options.logProbThreshold)
        fallback = true;
    if (options.firstTokenLogProbThreshold && !result.tokens.empty()
        && result.firstTokenLogProb < *options.firstTokenLogProbThreshold)
        fallback = true;
    if (options.noSpeechThreshold && result.noSpeechProb > *options.noSpeechThreshold
        && options.logProbThreshold && result.avgLogProb < *options.logProbThreshold)
        fallback = false;
    return fallback;
}

bool isSilence(const WindowDecoding &result, const WindowOptions &options)
{
    if (!options.noSpeechThreshold || result.noSpeechProb <= *options.noSpeechThreshold)
        return false;
    // noSpeechProb 0.8 over a 0.6 threshold with avgLogProb −1.5 under −1 counts as silence. With
    // avgLogProb −0.5 the decoded text is confident enough to keep.
    return !(options.logProbThreshold && result.avgLogProb > *options.logProbThreshold);
}

WindowDecoding decodeWindow(LogitSource &source, std::span<const std::int32_t> prompt, int sotIndex,
    const FilterContext &filters, const WindowOptions &options,
    const std::function<std::string(std::int32_t)> &textBytes)
{
    const LogitSource::PromptLogits start = source.prompt(prompt, sotIndex);
    const std::int32_t eot = filters.special->eot;
    float noSpeechProb = 0;
    // Softmax over the start-of-transcript logits, read at the no-speech token. Without those
    // logits the probability stays 0.
    if (!start.sot.empty()) {
        std::vector<float> probabilities = start.sot;
        softmax(probabilities.data(), int(probabilities.size()));
        noSpeechProb = probabilities[std::size_t(filters.special->noSpeech)];
    }
    // One generator, seeded once, serves every attempt and candidate, so a given seed repeats the
    // same draws.
    std::mt19937 random(options.seed);

    WindowDecoding result;
    for (std::size_t attempt = 0; attempt < std::max<std::size_t>(1, options.temperatures.size());
         ++attempt) {
        const float temperature = options.temperatures.empty() ? 0.0f : options.temperatures[attempt];
        // Greedy decoding gives the same tokens every time, so one candidate suffices. fork(count)
        // comes first, and each candidate then advances with next(c, …) under its own index.
        const int count = temperature > 0 ? std::max(1, options.bestOf) : 1;
        source.fork(count);
        std::vector<Candidate> candidates(static_cast<std::size_t>(count));
        for (int c = 0; c < count; ++c) {
            Candidate &candidate = candidates[std::size_t(c)];
            std::vector<float> logits = start.last;
            for (int step = 0; step < options.sampleLength; ++step) {
                applyLogitFilters(logits, candidate.tokens, filters);
                const LogitSummary summary = summarize(logits);
                const std::int32_t token
                    = temperature > 0 ? sample(logits, temperature, options.topK, random) : summary.best;
                const float logProb = summary.logProbability(logits[std::size_t(token)]);
                candidate.sumLogProb += logProb;
                if (step == 0)
                    candidate.firstTokenLogProb = logProb;
                // EOT ends the candidate without joining its tokens, though its log-probability is
                // already in the sum.
                if (token == eot) {
                    candidate.finished = true;
                    break;
                }
                candidate.tokens.push_back(token);
                // The last permitted token needs no following logits, which saves one decoder
                // step.
                if (step + 1 == options.sampleLength)
                    break;
                logits = source.next(c, token);
            }
        }
        // The best candidate by mean log-probability per token.
        const auto score = [](const Candidate &c) {
            return c.sumLogProb / double(std::max<std::size_t>(1, c.tokens.size()));
        };
        const Candidate &best = *std::max_element(candidates.begin(), candidates.end(),
            [&](const Candidate &a, const Candidate &b) { return score(a) < score(b); });

        result = {};
        result.tokens = best.tokens;
        for (const std::int32_t token : best.tokens)
            result.text += textBytes(token);
        result.sumLogProb = best.sumLogProb;
        // The +1 counts the step that ended decoding and keeps an empty result from dividing by
        // zero: a sum of −3 over 2 tokens gives −1.
        result.avgLogProb = float(best.sumLogProb / double(best.tokens.size() + 1));
        result.firstTokenLogProb = best.firstTokenLogProb;
        result.compressionRatio = compressionRatio(result.text);
        result.noSpeechProb = noSpeechProb;
        result.temperature = temperature;
        // When every temperature needs a fallback, the last attempt's result is returned.
        if (!needsFallback(result, options))
            break;
    }
    return result;
}

WindowDecoding decodeWindow(LogitSource &source, std::span<const std::int32_t> prompt, int sotIndex,
    const FilterContext &filters, const WindowOptions &options, const Vocabulary &vocabulary)
{
    // Maps each token to its stored bytes. Special tokens add nothing, because bytes returns empty
    // for them.
    return decodeWindow(source, prompt, sotIndex, filters, options,
        std::function<std::string(std::int32_t)>(
            [&](std::int32_t token) { return std::string(vocabulary.bytes(token)); }));
}

} // namespace speech
