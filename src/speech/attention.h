#pragma once

#include <cstddef>
#include <cstdint>

namespace speech {

class ThreadPool;

// Rows of queries, keys or values: row i of head h starts at data + h·headStride + i·stride.
// A headStride of 0 means the heads side by side in each row (head h at column h·headDim);
// the cross-attention cache keeps each head's rows together instead, so that a decoding step
// reads them as one run. Keys and values may be stored as f16 instead (`halves` in place of
// `data`, same layout), which halves what a decoding step reads from the cache.
struct AttentionRows {
    const float *data = nullptr;
    std::size_t stride = 0;
    int rows = 0;
    std::size_t headStride = 0;
    const std::uint16_t *halves = nullptr;

    std::size_t headOffset(int h, int headDim) const
    {
        return std::size_t(h) * (headStride ? headStride : std::size_t(headDim));
    }
    const float *head(int h, int headDim) const { return data + headOffset(h, headDim); }
    const std::uint16_t *headHalves(int h, int headDim) const { return halves + headOffset(h, headDim); }
    // Row j of head h as floats: where it is stored, or widened into `buffer` (headDim floats).
    const float *row(int h, int headDim, int j, float *buffer) const;
};

// Multi-head scaled dot-product attention: for each head h and query i,
// out[i, h] = softmax(q[i, h] · k[j, h] / √headDim over visible j) · v[j, h].
// With causal, query i sees keys 0 … firstPosition + i (the decoder's self-attention, whose
// queries sit at positions firstPosition onward); otherwise every key.
struct AttentionShape {
    int heads = 0;
    int headDim = 64;
    bool causal = false;
    int firstPosition = 0;
};

// For many queries (the encoder, a long prompt): blocks of queries against all keys as matrix
// products.
void attendMany(ThreadPool &pool, const AttentionShape &shape, AttentionRows q, AttentionRows k,
    AttentionRows v, float *out, std::size_t ldo);

// For a few queries (a decoding step): one dot product per key, spread over heads and queries.
void attendFew(ThreadPool &pool, const AttentionShape &shape, AttentionRows q, AttentionRows k,
    AttentionRows v, float *out, std::size_t ldo);

} // namespace speech
