/*
 * Runs the text decoder. Token and positional embeddings pass through each layer's self-attention,
 * cross-attention and MLP blocks, each a layer norm followed by a residual add into x, and the
 * token embedding then turns the requested rows into vocabulary logits. crossAttentionCache must
 * run first for a window: it projects the encoder output into per-layer keys and values held in
 * the workspace, which decode reads on every call. The self-attention cache grows with each call,
 * so successive calls on one cache feed consecutive positions. Batches above batchedTokens use
 * matmul and attendMany; smaller ones use matvec and attendFew.
 */
#include "speech/decoder.h"

#include "speech/attention.h"
#include "speech/cpu_features.h"
#include "speech/encoder.h"
#include "speech/half.h"
#include "speech/kernels_avx2.h"
#include "speech/layer_ops.h"
#include "speech/matmul.h"
#include "speech/model.h"
#include "speech/thread_pool.h"
#include "speech/workspace.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <type_traits>

namespace speech {

namespace {

// Above this many tokens at once (a long prompt), the blocked matrix product beats one pass of
// dot products per weight row.
constexpr int batchedTokens = 8;

// Bundles one weight product for matvec: a null bias adds none, and accumulate adds into y instead
// of overwriting it.
MatvecProduct product(const float *x, std::size_t ldx, const Tensor &weight, const Tensor *bias, float *y,
    std::size_t ldy, bool accumulate = false)
{
    return {WeightMatrix::of(weight), x, ldx, y, ldy, bias ? bias->f32() : nullptr, accumulate};
}

// y (+)= x·Wᵀ + b for m tokens.
void linear(ThreadPool &pool, int m, const float *x, std::size_t ldx, const Tensor &weight,
    const Tensor *bias, float *y, std::size_t ldy, bool accumulate = false)
{
    // A 20-token prompt takes the blocked matmul; a one-token decoding step takes matvec.
    if (m > batchedTokens) {
        matmul(pool, m, x, ldx, WeightMatrix::of(weight), y, ldy, bias ? bias->f32() : nullptr, accumulate);
        return;
    }
    const MatvecProduct one = product(x, ldx, weight, bias, y, ldy, accumulate);
    matvec(pool, m, std::span(&one, 1));
}

// x += y·Woᵀ + bo.
void project(ThreadPool &pool, int m, const float *y, int n, const AttentionWeights &attn, float *x)
{
    // Accumulating into x adds the attention output to the residual stream; y and x are both n
    // floats wide.
    linear(pool, m, y, n, *attn.outWeight, attn.outBias, x, n, true);
}

// The query, key and value of the self-attention: one parallel loop for the three when the
// tokens are few.
void queryKeyValue(ThreadPool &pool, int m, const float *h, int n, const AttentionWeights &attn, float *q,
    float *keys, float *values)
{
    if (m > batchedTokens) {
        linear(pool, m, h, n, *attn.queryWeight, attn.queryBias, q, n);
        // The key projection has no bias, in this branch and in the single-pass one below.
        linear(pool, m, h, n, *attn.keyWeight, nullptr, keys, n);
        linear(pool, m, h, n, *attn.valueWeight, attn.valueBias, values, n);
        return;
    }
    const MatvecProduct products[3] = {product(h, n, *attn.queryWeight, attn.queryBias, q, n),
        product(h, n, *attn.keyWeight, nullptr, keys, n),
        product(h, n, *attn.valueWeight, attn.valueBias, values, n)};
    // All three products go to one matvec call, so the pool runs one parallel loop instead of
    // three.
    matvec(pool, m, products);
}

void attend(ThreadPool &pool, const AttentionShape &shape, AttentionRows q, AttentionRows k, AttentionRows v,
    float *out, std::size_t ldo)
{
    // The choice follows the number of queries, not keys: one new token against a long cache still
    // takes attendFew.
    if (q.rows > batchedTokens)
        attendMany(pool, shape, q, k, v, out, ldo);
    else
        attendFew(pool, shape, q, k, v, out, ldo);
}

} // namespace

namespace {

// [position][head·d + c] → [head][position][d]: each head's keys and values as one run, as
// floats or rounded to f16; keys and values in one parallel loop.
template <typename Stored>
void headMajor(ThreadPool &pool, const float *keyRows, const float *valueRows, int positions, int heads,
    int d, Stored *keysOut, Stored *valuesOut)
{
    const std::size_t width = std::size_t(heads) * d;
    // Tasks below heads move keys, the rest values; with 6 heads, task 8 moves head 2 of the
    // values.
    pool.run(2 * heads, [&](int task) {
        const int h = task % heads;
        const bool ofValues = task >= heads;
        const float *rows = ofValues ? valueRows : keyRows;
        Stored *out = ofValues ? valuesOut : keysOut;
        // Head h's block starts h·positions·d elements in, so one head's rows lie together, d
        // apart.
        Stored *dst = out + std::size_t(h) * positions * d;
        for (int j = 0; j < positions; ++j) {
            const float *src = rows + std::size_t(j) * width + std::size_t(h) * d;
            Stored *row = dst + std::size_t(j) * d;
            // Chosen at compile time per Stored; the f16 path uses the vectorised converter when
            // the AVX2 kernels may run, otherwise it rounds one value at a time.
            if constexpr (std::is_same_v<Stored, float>)
                std::memcpy(row, src, sizeof(float) * std::size_t(d));
            else if (hasAvx2Kernels())
                avx2::floatToHalf(src, d, row);
            else
                for (int c = 0; c < d; ++c)
                    row[c] = floatToHalf(src[c]);
        }
    });
}

} // namespace

CrossAttentionCache crossAttentionCache(
    ThreadPool &pool, const Model &model, Workspace &workspace, const EncodedAudio &audio)
{
    const auto &hp = model.hparams();
    const int n = hp.nTextState, heads = hp.nTextHead, d = n / heads;
    // The keys and values are written into the workspace, so it must have room for this many
    // positions and the audio's width must match the decoder's state.
    if (audio.width != n || !workspace.fits(model, audio.positions))
        throw std::invalid_argument(
            "crossAttentionCache: the workspace was not made for this model and window");
    CrossAttentionCache cache;
    cache.positions = audio.positions;
    cache.headDim = d;
    // The encoder is done with its q|k|v rows: the keys and values take their place before
    // they are stored head by head.
    float *const keys = workspace.triple();
    // The values follow positions·n floats of keys in the same scratch region.
    float *const values = keys + std::size_t(audio.positions) * n;
    for (std::size_t l = 0; l < model.decoder().layers.size(); ++l) {
        const DecoderLayer &layer = model.decoder().layers[l];
        // Keys and values are computed in one matmul call; only the value projection has a bias.
        const MatmulProduct keysValues[2]
            = {{audio.positions, audio.values.data(), std::size_t(n),
                   WeightMatrix::of(*layer.crossAttn.keyWeight), keys, std::size_t(n)},
                {audio.positions, audio.values.data(), std::size_t(n),
                    WeightMatrix::of(*layer.crossAttn.valueWeight), values, std::size_t(n),
                    layer.crossAttn.valueBias->f32()}};
        matmul(pool, keysValues);
        // Each layer has its own stored region, so a layer's rows outlive the scratch keys and
        // values that the next layer overwrites.
        std::byte *const storedKeys = workspace.crossRows(false, int(l));
        std::byte *const storedValues = workspace.crossRows(true, int(l));
        // A layer stored below f32 keeps its keys and values in f16 as well (as whisper.cpp
        // does): every decoding step reads them all, so this halves those reads.
        const bool half = layer.crossAttn.keyWeight->type != TensorType::F32;
        if (half)
            headMajor(pool, keys, values, audio.positions, heads, d,
                reinterpret_cast<std::uint16_t *>(storedKeys),
                reinterpret_cast<std::uint16_t *>(storedValues));
        else
            headMajor(pool, keys, values, audio.positions, heads, d, reinterpret_cast<float *>(storedKeys),
                reinterpret_cast<float *>(storedValues));
        // Only pointers into the workspace are kept, so the cache is valid as long as those
        // regions are not rewritten.
        cache.layers.push_back({storedKeys, storedValues, half});
    }
    return cache;
}

AttentionRows CrossAttentionCache::rows(bool ofValues, std::size_t layer) const
{
    // Matches headMajor's layout: with 100 positions and headDim 64, head 2 starts 12 800 elements
    // in, and its rows are 64 apart.
    const std::size_t headStride = std::size_t(positions) * headDim;
    const Layer &stored = layers[layer];
    const void *source = ofValues ? stored.values : stored.keys;
    // For f16 the float pointer stays null and the attention reads through halves.
    if (stored.half)
        return {
            nullptr, std::size_t(headDim), positions, headStride, static_cast<const std::uint16_t *>(source)};
    return {static_cast<const float *>(source), std::size_t(headDim), positions, headStride};
}

SelfAttentionCache emptySelfAttentionCache(const Model &model)
{
    // Empty rows: the cache grows with the tokens, so copying a prompt's cache copies the prompt.
    const auto layers = std::size_t(model.hparams().nTextLayer);
    SelfAttentionCache cache;
    cache.keys.resize(layers);
    cache.values.resize(layers);
    return cache;
}

std::vector<std::vector<float>> decode(ThreadPool &pool, const Model &model, Workspace &workspace,
    const CrossAttentionCache &cross, SelfAttentionCache &cache, std::span<const std::int32_t> tokens,
    std::span<const int> logitRows)
{
    const auto &hp = model.hparams();
    const auto &weights = model.decoder();
    const int n = hp.nTextState, m = int(tokens.size()), start = cache.length;
    // Rejects an empty batch and one that overruns the context: with 440 tokens cached and a
    // context of 448, at most 8 more fit.
    if (m == 0 || start + m > hp.nTextCtx)
        throw std::invalid_argument("decode: the tokens do not fit the text context");
    // Every token is checked before any work, so a bad one leaves the cache unchanged.
    for (const std::int32_t token : tokens)
        if (token < 0 || token >= hp.nVocab)
            throw std::invalid_argument("decode: token out of range");
    if (!workspace.fits(model, 1) || cross.layers.size() != weights.layers.size())
        throw std::invalid_argument("decode: the workspace or the cross-attention is not this model's");

    const WeightMatrix embedding = WeightMatrix::of(*weights.tokenEmbedding);
    float *const x = workspace.tokens(), *const h = workspace.tokensNormed(), *const q = workspace.query(),
                 *const attended = workspace.tokensAttended(), *const hidden = workspace.tokensHidden();
    // Each token's embedding row is widened to floats, then the positional row at start + i is
    // added, so positions continue from earlier calls.
    for (int i = 0; i < m; ++i) {
        weightRowsToFloat(
            embedding, tokens[std::size_t(i)], tokens[std::size_t(i)] + 1, x + std::size_t(i) * n);
        addInPlace(x + std::size_t(i) * n, weights.positionalEmbedding->f32() + std::size_t(start + i) * n,
            std::size_t(n));
    }

    // Causal from start: query i sees keys 0 … start + i, including those cached by earlier calls.
    const AttentionShape selfShape{hp.nTextHead, n / hp.nTextHead, true, start};
    const AttentionShape crossShape{hp.nTextHead, n / hp.nTextHead, false, 0};
    for (std::size_t l = 0; l < weights.layers.size(); ++l) {
        const DecoderLayer &layer = weights.layers[l];
        const std::size_t needed = std::size_t(start + m) * n;
        // The vectors only grow here; a resize may move them, so the raw pointers are taken after
        // it.
        if (cache.keys[l].size() < needed) {
            cache.keys[l].resize(needed);
            cache.values[l].resize(needed);
        }
        float *keys = cache.keys[l].data(), *values = cache.values[l].data();

        layerNorm(x, h, m, n, n, layer.attnLn.weight->f32(), layer.attnLn.bias->f32());
        // The new tokens' keys and values go straight into the cache at row start, so the
        // attention below reads old and new as one run of start + m rows.
        queryKeyValue(
            pool, m, h, n, layer.attn, q, keys + std::size_t(start) * n, values + std::size_t(start) * n);
        attend(pool, selfShape, {q, std::size_t(n), m}, {keys, std::size_t(n), start + m},
            {values, std::size_t(n), start + m}, attended, n);
        project(pool, m, attended, n, layer.attn, x);

        layerNorm(x, h, m, n, n, layer.crossAttnLn.weight->f32(), layer.crossAttnLn.bias->f32());
        // Only the queries are computed per call; the keys and values come from the per-window
        // cross cache.
        linear(pool, m, h, n, *layer.crossAttn.queryWeight, layer.crossAttn.queryBias, q, n);
        attend(
            pool, crossShape, {q, std::size_t(n), m}, cross.rows(false, l), cross.rows(true, l), attended, n);
        project(pool, m, attended, n, layer.crossAttn, x);

        layerNorm(x, h, m, n, n, layer.mlpLn.weight->f32(), layer.mlpLn.bias->f32());
        // The MLP's hidden rows are 4·n wide.
        linear(pool, m, h, n, *layer.mlp.fc1Weight, layer.mlp.fc1Bias, hidden, 4 * n);
        gelu(hidden, std::size_t(m) * 4 * n);
        // Accumulated into x as the block's residual add.
        linear(pool, m, hidden, 4 * n, *layer.mlp.fc2Weight, layer.mlp.fc2Bias, x, n, true);
    }
    // Advanced only once every layer has written its keys and values.
    cache.length = start + m;

    const int rows = int(logitRows.size());
    if (rows > hp.nTextCtx)
        throw std::invalid_argument("decode: too many logit rows");
    // The rows asked for, normed, where the layers' normed rows were.
    float *const last = h;
    for (int r = 0; r < rows; ++r) {
        const int row = logitRows[std::size_t(r)];
        // Rows index this call's tokens: with m = 5, only 0 to 4 are valid.
        if (row < 0 || row >= m)
            throw std::invalid_argument("decode: logit row out of range");
        std::memcpy(last + std::size_t(r) * n, x + std::size_t(row) * n, sizeof(float) * n);
    }
    layerNorm(last, last, rows, n, n, weights.ln.weight->f32(), weights.ln.bias->f32());
    std::vector<std::vector<float>> logits;
    if (rows == 1) {
        // The usual step: straight into the vector returned, without a copy of 51865 floats.
        logits.emplace_back(std::size_t(hp.nVocab));
        // The token embedding matrix doubles as the output projection, giving nVocab logits per
        // row.
        matvec(pool, 1, last, n, embedding, logits[0].data(), std::size_t(hp.nVocab));
        return logits;
    }
    std::vector<float> all(std::size_t(rows) * hp.nVocab);
    // Several rows are projected in one call and then split into one vector per row.
    matvec(pool, rows, last, n, embedding, all.data(), std::size_t(hp.nVocab));
    for (int r = 0; r < rows; ++r)
        logits.emplace_back(
            all.begin() + std::ptrdiff_t(r) * hp.nVocab, all.begin() + std::ptrdiff_t(r + 1) * hp.nVocab);
    return logits;
}

} // namespace speech
