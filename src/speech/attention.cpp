#include "speech/attention.h"

#include "speech/cpu_features.h"
#include "speech/kernels_avx2.h"
#include "speech/layer_ops.h"
#include "speech/matmul.h"
#include "speech/thread_pool.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace speech {

namespace {

constexpr int queryBlock = 48;

int visibleKeys(const AttentionShape &shape, int query, int keys)
{
    return shape.causal ? std::min(keys, shape.firstPosition + query + 1) : keys;
}

float dotProduct(const float *a, const float *b, int count)
{
    if (hasAvx2Kernels())
        return avx2::dot(a, b, count);
    float sum = 0;
    for (int i = 0; i < count; ++i)
        sum += a[i] * b[i];
    return sum;
}

void addScaled(float alpha, const float *x, float *y, int count)
{
    if (hasAvx2Kernels()) {
        avx2::axpy(alpha, x, y, count);
        return;
    }
    for (int i = 0; i < count; ++i)
        y[i] += alpha * x[i];
}

} // namespace

void attendMany(ThreadPool &pool, const AttentionShape &shape, AttentionRows q, AttentionRows k,
    AttentionRows v, float *out, std::size_t ldo)
{
    const int d = shape.headDim, keys = k.rows;
    const float scale = 1.0f / std::sqrt(float(d));
    // Values transposed per head, so the second product reads them as weight rows.
    std::vector<float> valuesT(std::size_t(shape.heads) * d * keys);
    pool.run(shape.heads, [&](int h) {
        float *dst = valuesT.data() + std::size_t(h) * d * keys;
        for (int j = 0; j < keys; ++j) {
            const float *src = v.data + std::size_t(j) * v.stride + std::size_t(h) * d;
            for (int c = 0; c < d; ++c)
                dst[std::size_t(c) * keys + j] = src[c];
        }
    });
    const int blocks = (q.rows + queryBlock - 1) / queryBlock;
    pool.run(shape.heads * blocks, [&](int task) {
        const int h = task / blocks, i0 = (task % blocks) * queryBlock;
        const int count = std::min(queryBlock, q.rows - i0);
        thread_local std::vector<float> scores;
        scores.resize(std::size_t(queryBlock) * keys);
        const WeightMatrix keyRows = WeightMatrix::f32(k.data + std::size_t(h) * d, keys, d, int(k.stride));
        matmulSerial(count, q.data + std::size_t(i0) * q.stride + std::size_t(h) * d, q.stride, keyRows,
            scores.data(), std::size_t(keys));
        for (int i = 0; i < count; ++i) {
            float *row = scores.data() + std::size_t(i) * keys;
            const int visible = visibleKeys(shape, i0 + i, keys);
            for (int j = 0; j < visible; ++j)
                row[j] *= scale;
            softmax(row, visible);
            std::fill(row + visible, row + keys, 0.0f);
        }
        const WeightMatrix valueRows = WeightMatrix::f32(valuesT.data() + std::size_t(h) * d * keys, d, keys);
        matmulSerial(count, scores.data(), std::size_t(keys), valueRows,
            out + std::size_t(i0) * ldo + std::size_t(h) * d, ldo);
    });
}

void attendFew(ThreadPool &pool, const AttentionShape &shape, AttentionRows q, AttentionRows k,
    AttentionRows v, float *out, std::size_t ldo)
{
    const int d = shape.headDim;
    const float scale = 1.0f / std::sqrt(float(d));
    pool.run(shape.heads * q.rows, [&](int task) {
        const int h = task % shape.heads, i = task / shape.heads;
        const int visible = visibleKeys(shape, i, k.rows);
        thread_local std::vector<float> scores;
        scores.resize(std::size_t(std::max(visible, 1)));
        const float *query = q.data + std::size_t(i) * q.stride + std::size_t(h) * d;
        for (int j = 0; j < visible; ++j)
            scores[std::size_t(j)]
                = scale * dotProduct(query, k.data + std::size_t(j) * k.stride + std::size_t(h) * d, d);
        softmax(scores.data(), visible);
        float *o = out + std::size_t(i) * ldo + std::size_t(h) * d;
        std::fill(o, o + d, 0.0f);
        for (int j = 0; j < visible; ++j)
            addScaled(scores[std::size_t(j)], v.data + std::size_t(j) * v.stride + std::size_t(h) * d, o, d);
    });
}

} // namespace speech
