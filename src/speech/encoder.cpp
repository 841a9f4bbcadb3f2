#include "speech/encoder.h"

#include "speech/attention.h"
#include "speech/layer_ops.h"
#include "speech/matmul.h"
#include "speech/model.h"
#include "speech/thread_pool.h"
#include "speech/workspace.h"

#include <algorithm>
#include <stdexcept>

namespace speech {

namespace {

// out = GELU(in · Wᵀ + b) as a matrix product over the unrolled kernel windows: row t holds,
// for every input channel c, the three inputs around position stride·t (c·3 + tap order, as
// the stored kernel rows are laid out). `in(c, p)` gives channel c at position p. `columns`
// has room for outPositions·channels·3 values, `out` for outPositions rows of the output.
template <typename Input>
void convolution(ThreadPool &pool, int outPositions, int stride, int channels, int inPositions, Input in,
    const Tensor &weight, const Tensor &bias, float *columns, float *out)
{
    const int width = channels * 3;
    pool.run((outPositions + 63) / 64, [&](int task) {
        const int t1 = std::min(outPositions, (task + 1) * 64);
        for (int t = task * 64; t < t1; ++t) {
            float *row = columns + std::size_t(t) * width;
            for (int c = 0; c < channels; ++c)
                for (int k = 0; k < 3; ++k) {
                    const int p = stride * t + k - 1;
                    row[c * 3 + k] = p >= 0 && p < inPositions ? in(c, p) : 0.0f;
                }
        }
    });
    // The kernel [3, channels, out] is one row of channels·3 values per output channel.
    const int outChannels = int(weight.ne[2]);
    const WeightMatrix w{
        weight.type, outChannels, width, std::size_t(storedBytes(weight.type, width)), weight.data};
    matmul(pool, outPositions, columns, std::size_t(width), w, out, std::size_t(w.rows), bias.f32());
    gelu(pool, out, std::size_t(outPositions) * std::size_t(w.rows));
}

} // namespace

EncodedAudio encode(ThreadPool &pool, const Model &model, Workspace &workspace,
    std::span<const float> melWindow, int positions)
{
    const auto &hp = model.hparams();
    const auto &weights = model.encoder();
    const int n = hp.nAudioState, mels = hp.nMels, frames = 2 * positions;
    if (positions <= 0 || positions > hp.nAudioCtx || melWindow.size() != std::size_t(mels) * frames)
        throw std::invalid_argument("encode: window size does not match the model");
    if (!workspace.fits(model, positions))
        throw std::invalid_argument("encode: the workspace was not made for this model and window");

    const std::size_t rows = std::size_t(positions);
    // The convolutions' unrolled inputs go where the MLP's hidden rows will, the first
    // convolution's output where the queries, keys and values will.
    float *const x = workspace.state(), *const h = workspace.normed(), *const qkv = workspace.triple(),
                 *const attended = workspace.attended(), *const hidden = workspace.wide();
    const float *mel = melWindow.data();
    float *const first = qkv;
    convolution(
        pool, frames, 1, mels, frames, [&](int c, int p) { return mel[std::size_t(c) * frames + p]; },
        *weights.conv1Weight, *weights.conv1Bias, hidden, first);
    convolution(
        pool, positions, 2, n, frames, [&](int c, int p) { return first[std::size_t(p) * n + c]; },
        *weights.conv2Weight, *weights.conv2Bias, hidden, x);
    addInPlace(x, weights.positionalEmbedding->f32(), rows * n);
    const AttentionShape shape{hp.nAudioHead, n / hp.nAudioHead, false, 0};
    for (const EncoderLayer &layer : weights.layers) {
        layerNorm(pool, x, h, positions, n, n, layer.attnLn.weight->f32(), layer.attnLn.bias->f32());
        const MatmulProduct queryKeyValue[3]
            = {{positions, h, std::size_t(n), WeightMatrix::of(*layer.attn.queryWeight), qkv,
                   3 * std::size_t(n), layer.attn.queryBias->f32()},
                {positions, h, std::size_t(n), WeightMatrix::of(*layer.attn.keyWeight), qkv + n,
                    3 * std::size_t(n)},
                {positions, h, std::size_t(n), WeightMatrix::of(*layer.attn.valueWeight), qkv + 2 * n,
                    3 * std::size_t(n), layer.attn.valueBias->f32()}};
        matmul(pool, queryKeyValue);
        const std::size_t stride = 3 * std::size_t(n);
        attendMany(pool, shape, {qkv, stride, positions}, {qkv + n, stride, positions},
            {qkv + 2 * n, stride, positions}, attended, n);
        matmul(pool, positions, attended, n, WeightMatrix::of(*layer.attn.outWeight), x, n,
            layer.attn.outBias->f32(), true);

        layerNorm(pool, x, h, positions, n, n, layer.mlpLn.weight->f32(), layer.mlpLn.bias->f32());
        matmul(pool, positions, h, n, WeightMatrix::of(*layer.mlp.fc1Weight), hidden, 4 * n,
            layer.mlp.fc1Bias->f32());
        gelu(pool, hidden, rows * 4 * n);
        matmul(pool, positions, hidden, 4 * n, WeightMatrix::of(*layer.mlp.fc2Weight), x, n,
            layer.mlp.fc2Bias->f32(), true);
    }
    layerNorm(pool, x, x, positions, n, n, weights.lnPost.weight->f32(), weights.lnPost.bias->f32());
    return {positions, n, std::span<const float>(x, rows * n)};
}

} // namespace speech
