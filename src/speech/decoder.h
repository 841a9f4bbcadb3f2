#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace speech {

struct AttentionRows;
class Model;
class ThreadPool;
class Workspace;
struct EncodedAudio;

// Keys and values of the cross-attention, per decoder layer: computed once per window from
// the encoder's output and shared by every decoding attempt on that window. They live in the
// workspace they were computed on, until its next window.
// Each head's rows together, so that a decoding step reads one run per head; in f16 for a
// layer stored in f16 or below, in f32 for one stored in f32.
struct CrossAttentionCache {
    struct Layer {
        const void *keys = nullptr; // [head][position][headDim]
        const void *values = nullptr;
        bool half = false; // f16 rather than f32
    };
    int positions = 0;
    int headDim = 0;
    std::vector<Layer> layers;

    // One layer's keys or values as the attention reads them.
    AttentionRows rows(bool ofValues, std::size_t layer) const;
};

// Computes the cross-attention's keys and values of `audio` into `workspace` (the one `audio`
// was encoded on).
CrossAttentionCache crossAttentionCache(
    ThreadPool &pool, const Model &model, Workspace &workspace, const EncodedAudio &audio);

// The self-attention keys and values of the tokens decoded so far (one sequence). Copying it
// forks a sequence, which is how the sampled candidates share their prompt.
struct SelfAttentionCache {
    int length = 0; // tokens held
    std::vector<std::vector<float>> keys; // [layer][position < length][width]
    std::vector<std::vector<float>> values;
};

SelfAttentionCache emptySelfAttentionCache(const Model &model);

// Feeds `tokens` to the decoder at positions cache.length onward, appends their keys and
// values to the cache and returns the logits (every vocabulary id) of the rows `logitRows`
// (indices into `tokens`), one vector per requested row. Only those rows go through the final
// norm and the vocabulary projection. The work buffers come from `workspace`.
std::vector<std::vector<float>> decode(ThreadPool &pool, const Model &model, Workspace &workspace,
    const CrossAttentionCache &cross, SelfAttentionCache &cache, std::span<const std::int32_t> tokens,
    std::span<const int> logitRows);

} // namespace speech
