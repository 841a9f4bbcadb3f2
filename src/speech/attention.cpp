#include "speech/attention.h"

#include "speech/cpu_features.h"
#include "speech/half.h"
#include "speech/kernels_avx2.h"
#include "speech/layer_ops.h"
#include "speech/matmul.h"
#include "speech/thread_pool.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace speech {

namespace {

// Queries per task: the keys and values of a head are repacked for every block, so blocks of
// a few hundred keep that repacking small beside the products.
constexpr int queryBlock = 192;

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

const float *AttentionRows::row(int h, int headDim, int j, float *buffer) const
{
    if (!halves)
        return head(h, headDim) + std::size_t(j) * stride;
    const std::uint16_t *source = headHalves(h, headDim) + std::size_t(j) * stride;
    if (hasAvx2Kernels()) {
        avx2::halfToFloat(reinterpret_cast<const std::uint8_t *>(source), headDim, buffer);
    } else {
        for (int c = 0; c < headDim; ++c)
            buffer[c] = halfToFloat(source[c]);
    }
    return buffer;
}

void attendMany(ThreadPool &pool, const AttentionShape &shape, AttentionRows q, AttentionRows k,
    AttentionRows v, float *out, std::size_t ldo)
{
    const int d = shape.headDim, keys = k.rows;
    const float scale = 1.0f / std::sqrt(float(d));
    // Values transposed per head, so the second product reads them as weight rows; the
    // calling thread's buffer, kept from call to call (reached through a pointer: inside the
    // tasks a thread_local name would mean each worker's own).
    thread_local std::vector<float> transposed;
    transposed.resize(std::size_t(shape.heads) * d * keys);
    float *const valuesT = transposed.data();
    pool.run(shape.heads, [&](int h) {
        float *dst = valuesT + std::size_t(h) * d * keys;
        std::vector<float> widened(static_cast<std::size_t>(d));
        for (int j = 0; j < keys; ++j) {
            const float *src = v.row(h, d, j, widened.data());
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
        const WeightMatrix keyRows = k.halves ? WeightMatrix::f16(k.headHalves(h, d), keys, d, int(k.stride))
                                              : WeightMatrix::f32(k.head(h, d), keys, d, int(k.stride));
        matmulSerial(count, q.head(h, d) + std::size_t(i0) * q.stride, q.stride, keyRows, scores.data(),
            std::size_t(keys));
        for (int i = 0; i < count; ++i) {
            float *row = scores.data() + std::size_t(i) * keys;
            const int visible = visibleKeys(shape, i0 + i, keys);
            if (hasAvx2Kernels())
                avx2::scale(row, scale, visible);
            else
                for (int j = 0; j < visible; ++j)
                    row[j] *= scale;
            softmax(row, visible);
            std::fill(row + visible, row + keys, 0.0f);
        }
        const WeightMatrix valueRows = WeightMatrix::f32(valuesT + std::size_t(h) * d * keys, d, keys);
        matmulSerial(count, scores.data(), std::size_t(keys), valueRows,
            out + std::size_t(i0) * ldo + std::size_t(h) * d, ldo);
    });
}

namespace {

// Keys per task at least: below this the hand-off costs more than the dot products.
constexpr int smallestKeyRun = 64;

// One query and head over the keys [j0, j1): unnormalised softmax weights relative to their
// own maximum. partial holds the weighted sum of the values (width floats), then that maximum
// and the sum of the weights, so runs over other keys can be merged in.
void attendKeyRun(const float *query, AttentionRows k, AttentionRows v, int head, int width, float scale,
    int j0, int j1, float *partial)
{
    thread_local std::vector<float> scores;
    scores.resize(std::size_t(j1 - j0));
    if (k.halves)
        avx2::scaledDots(query, k.headHalves(head, width) + std::size_t(j0) * k.stride, k.stride, j1 - j0,
            width, scale, scores.data());
    else
        avx2::scaledDots(query, k.head(head, width) + std::size_t(j0) * k.stride, k.stride, j1 - j0, width,
            scale, scores.data());
    const float top = avx2::maxValue(scores.data(), j1 - j0);
    const float sum = avx2::expShiftSum(scores.data(), top, scores.data(), j1 - j0);
    if (v.halves)
        avx2::weightedRowSum(scores.data(), v.headHalves(head, width) + std::size_t(j0) * v.stride, v.stride,
            j1 - j0, width, partial);
    else
        avx2::weightedRowSum(scores.data(), v.head(head, width) + std::size_t(j0) * v.stride, v.stride,
            j1 - j0, width, partial);
    partial[width] = top;
    partial[width + 1] = sum;
}

// Every query and head spread over runs of keys as well, so that a few heads over 1500 audio
// positions still keep every thread busy; the runs' partial sums are merged at the end.
void attendFewVector(ThreadPool &pool, const AttentionShape &shape, AttentionRows q, AttentionRows k,
    AttentionRows v, float *out, std::size_t ldo)
{
    const int d = shape.headDim, heads = shape.heads;
    const float scale = 1.0f / std::sqrt(float(d));
    const int pairs = heads * q.rows;
    const int wanted = (8 * pool.threads() + pairs - 1) / pairs;
    const int runs = std::clamp(std::min(wanted, k.rows / smallestKeyRun), 1, std::max(1, k.rows));
    const int runLength = (k.rows + runs - 1) / runs;
    const std::size_t partialSize = std::size_t(d) + 2;
    // The calling thread's buffer, reached through a pointer: inside the tasks a thread_local
    // name would mean each worker's own.
    thread_local std::vector<float> buffer;
    buffer.resize(std::size_t(pairs) * runs * partialSize);
    float *const partials = buffer.data();
    pool.run(pairs * runs, [&](int task) {
        const int run = task % runs, h = (task / runs) % heads, i = task / runs / heads;
        const int visible = visibleKeys(shape, i, k.rows);
        const int j0 = run * runLength, j1 = std::min(visible, j0 + runLength);
        float *partial = partials + std::size_t(task) * partialSize;
        if (j0 >= j1) {
            partial[d] = -INFINITY;
            partial[d + 1] = 0.0f;
            return;
        }
        attendKeyRun(q.head(h, d) + std::size_t(i) * q.stride, k, v, h, d, scale, j0, j1, partial);
    });
    for (int pair = 0; pair < pairs; ++pair) {
        const int h = pair % heads, i = pair / heads;
        const float *first = partials + std::size_t(pair) * runs * partialSize;
        float top = -INFINITY;
        for (int r = 0; r < runs; ++r)
            top = std::max(top, first[std::size_t(r) * partialSize + d]);
        float *o = out + std::size_t(i) * ldo + std::size_t(h) * d;
        std::fill(o, o + d, 0.0f);
        if (top == -INFINITY)
            continue;
        float total = 0;
        for (int r = 0; r < runs; ++r) {
            const float *partial = first + std::size_t(r) * partialSize;
            if (partial[d] == -INFINITY)
                continue;
            const float factor = std::exp(partial[d] - top);
            total += factor * partial[d + 1];
            avx2::axpy(factor, partial, o, d);
        }
        avx2::scale(o, 1.0f / total, d);
    }
}

} // namespace

void attendFew(ThreadPool &pool, const AttentionShape &shape, AttentionRows q, AttentionRows k,
    AttentionRows v, float *out, std::size_t ldo)
{
    const int d = shape.headDim;
    if (hasAvx2Kernels() && d % 8 == 0 && k.rows > 0) {
        attendFewVector(pool, shape, q, k, v, out, ldo);
        return;
    }
    const float scale = 1.0f / std::sqrt(float(d));
    pool.run(shape.heads * q.rows, [&](int task) {
        const int h = task % shape.heads, i = task / shape.heads;
        const int visible = visibleKeys(shape, i, k.rows);
        thread_local std::vector<float> scores, widened;
        scores.resize(std::size_t(std::max(visible, 1)));
        widened.resize(std::size_t(d));
        const float *query = q.head(h, d) + std::size_t(i) * q.stride;
        for (int j = 0; j < visible; ++j)
            scores[std::size_t(j)] = scale * dotProduct(query, k.row(h, d, j, widened.data()), d);
        softmax(scores.data(), visible);
        float *o = out + std::size_t(i) * ldo + std::size_t(h) * d;
        std::fill(o, o + d, 0.0f);
        for (int j = 0; j < visible; ++j)
            addScaled(scores[std::size_t(j)], v.row(h, d, j, widened.data()), o, d);
    });
}

} // namespace speech
