#include "speech/encoder.h"

#include "speech/attention.h"
#include "speech/layer_ops.h"
#include "speech/matmul.h"
#include "speech/model.h"
#include "speech/thread_pool.h"

#include <algorithm>
#include <stdexcept>

namespace speech {

namespace {

// out = GELU(in · Wᵀ + b) as a matrix product over the unrolled kernel windows: row t holds,
// for every input channel c, the three inputs around position stride·t (c·3 + tap order, as
// the stored kernel rows are laid out). `in(c, p)` gives channel c at position p.
template <typename Input>
std::vector<float> convolution(ThreadPool &pool, int outPositions, int stride, int channels, int inPositions,
    Input in, const Tensor &weight, const Tensor &bias)
{
    const int width = channels * 3;
    std::vector<float> columns(std::size_t(outPositions) * width);
    pool.run((outPositions + 63) / 64, [&](int task) {
        const int t1 = std::min(outPositions, (task + 1) * 64);
        for (int t = task * 64; t < t1; ++t) {
            float *row = columns.data() + std::size_t(t) * width;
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
    std::vector<float> out(std::size_t(outPositions) * w.rows);
    matmul(pool, outPositions, columns.data(), std::size_t(width), w, out.data(), std::size_t(w.rows),
        bias.f32());
    gelu(pool, out.data(), out.size());
    return out;
}

} // namespace

EncodedAudio encode(ThreadPool &pool, const Model &model, std::span<const float> melWindow, int positions)
{
    const auto &hp = model.hparams();
    const auto &weights = model.encoder();
    const int n = hp.nAudioState, mels = hp.nMels, frames = 2 * positions;
    if (positions <= 0 || positions > hp.nAudioCtx || melWindow.size() != std::size_t(mels) * frames)
        throw std::invalid_argument("encode: window size does not match the model");

    const float *mel = melWindow.data();
    const auto first = convolution(
        pool, frames, 1, mels, frames, [&](int c, int p) { return mel[std::size_t(c) * frames + p]; },
        *weights.conv1Weight, *weights.conv1Bias);
    std::vector<float> x = convolution(
        pool, positions, 2, n, frames, [&](int c, int p) { return first[std::size_t(p) * n + c]; },
        *weights.conv2Weight, *weights.conv2Bias);
    addInPlace(x.data(), weights.positionalEmbedding->f32(), x.size());

    const std::size_t rows = std::size_t(positions);
    std::vector<float> h(rows * n), qkv(rows * 3 * n), attended(rows * n), hidden(rows * 4 * n);
    const AttentionShape shape{hp.nAudioHead, n / hp.nAudioHead, false, 0};
    for (const EncoderLayer &layer : weights.layers) {
        layerNorm(
            pool, x.data(), h.data(), positions, n, n, layer.attnLn.weight->f32(), layer.attnLn.bias->f32());
        matmul(pool, positions, h.data(), n, WeightMatrix::of(*layer.attn.queryWeight), qkv.data(), 3 * n,
            layer.attn.queryBias->f32());
        matmul(pool, positions, h.data(), n, WeightMatrix::of(*layer.attn.keyWeight), qkv.data() + n, 3 * n);
        matmul(pool, positions, h.data(), n, WeightMatrix::of(*layer.attn.valueWeight), qkv.data() + 2 * n,
            3 * n, layer.attn.valueBias->f32());
        const std::size_t stride = 3 * std::size_t(n);
        attendMany(pool, shape, {qkv.data(), stride, positions}, {qkv.data() + n, stride, positions},
            {qkv.data() + 2 * n, stride, positions}, attended.data(), n);
        matmul(pool, positions, attended.data(), n, WeightMatrix::of(*layer.attn.outWeight), x.data(), n,
            layer.attn.outBias->f32(), true);

        layerNorm(
            pool, x.data(), h.data(), positions, n, n, layer.mlpLn.weight->f32(), layer.mlpLn.bias->f32());
        matmul(pool, positions, h.data(), n, WeightMatrix::of(*layer.mlp.fc1Weight), hidden.data(), 4 * n,
            layer.mlp.fc1Bias->f32());
        gelu(pool, hidden.data(), hidden.size());
        matmul(pool, positions, hidden.data(), 4 * n, WeightMatrix::of(*layer.mlp.fc2Weight), x.data(), n,
            layer.mlp.fc2Bias->f32(), true);
    }
    layerNorm(
        pool, x.data(), x.data(), positions, n, n, weights.lnPost.weight->f32(), weights.lnPost.bias->f32());
    return {positions, n, std::move(x)};
}

} // namespace speech
