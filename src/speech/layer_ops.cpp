/*
 * Row-wise layer operations of the model: layer normalisation, exact-erf GELU, softmax,
 * log-sum-exp and element-wise addition. GELU and softmax use the AVX2 kernels when
 * hasAvx2Kernels() allows and scalar loops otherwise. The ThreadPool overloads cut the work into
 * fixed-size chunks and call the serial versions on each chunk.
 */
#include "speech/layer_ops.h"

#include "speech/cpu_features.h"
#include "speech/kernels_avx2.h"
#include "speech/thread_pool.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace speech {

void layerNorm(
    const float *in, float *out, int rows, int n, std::size_t ld, const float *gain, const float *bias)
{
    for (int r = 0; r < rows; ++r) {
        const float *x = in + std::size_t(r) * ld;
        float *y = out + std::size_t(r) * ld;
        // Sum and squared deviations are accumulated in double, in two passes, so that long rows
        // lose little precision.
        double sum = 0, squares = 0;
        for (int i = 0; i < n; ++i)
            sum += x[i];
        const double mean = sum / n;
        for (int i = 0; i < n; ++i)
            squares += (x[i] - mean) * (x[i] - mean);
        // The variance is biased (divided by n) and 1e-5 is added under the root. The reciprocal
        // is taken once, so the last loop only multiplies.
        const float inverse = float(1.0 / std::sqrt(squares / n + 1e-5));
        const float m = float(mean);
        // Each y[i] is written after its own x[i] is read, and the mean and scale are already
        // fixed. So in-place use (out == in) gives the same result.
        for (int i = 0; i < n; ++i)
            y[i] = (x[i] - m) * inverse * gain[i] + bias[i];
    }
}

void layerNorm(ThreadPool &pool, const float *in, float *out, int rows, int n, std::size_t ld,
    const float *gain, const float *bias)
{
    constexpr int rowsPerTask = 32;
    // Ceiling division: 100 rows give 4 tasks of 32, 32, 32 and 4 rows.
    pool.run((rows + rowsPerTask - 1) / rowsPerTask, [&](int task) {
        const int r0 = task * rowsPerTask, count = std::min(rowsPerTask, rows - r0);
        layerNorm(in + std::size_t(r0) * ld, out + std::size_t(r0) * ld, count, n, ld, gain, bias);
    });
}

void gelu(float *values, std::size_t count)
{
    if (hasAvx2Kernels()) {
        avx2::geluErf(values, int(count));
        return;
    }
    for (std::size_t i = 0; i < count; ++i)
        values[i] = 0.5f * values[i] * (1.0f + std::erf(values[i] * 0.70710678118654752f));
}

void gelu(ThreadPool &pool, float *values, std::size_t count)
{
    constexpr std::size_t perTask = 16384;
    // Chunks of 16384 values. The last chunk takes the remainder, count − i0, which is positive
    // for every task index below the ceiling count.
    pool.run(int((count + perTask - 1) / perTask), [&](int task) {
        const std::size_t i0 = std::size_t(task) * perTask;
        gelu(values + i0, std::min(perTask, count - i0));
    });
}

void softmax(float *values, int count)
{
    if (count <= 0)
        return;
    const bool vector = hasAvx2Kernels();
    const float top = vector ? avx2::maxValue(values, count) : *std::max_element(values, values + count);
    // When every value is -inf, exp(x − top) would be NaN, so zeros are written instead.
    if (top == -std::numeric_limits<float>::infinity()) {
        std::fill(values, values + count, 0.0f);
        return;
    }
    float sum;
    if (vector) {
        // The kernel writes exp(x − top) back into the row and returns the sum. The maximum
        // contributes exp(0) = 1, so the sum is at least 1 and the reciprocal is finite.
        sum = avx2::expShiftSum(values, top, values, count);
        avx2::scale(values, 1.0f / sum, count);
        return;
    }
    sum = 0;
    for (int i = 0; i < count; ++i) {
        values[i] = std::exp(values[i] - top);
        sum += values[i];
    }
    const float inverse = 1.0f / sum;
    for (int i = 0; i < count; ++i)
        values[i] *= inverse;
}

float logSumExp(const float *values, int count)
{
    // An empty or all -inf span returns -inf here, before exp(-inf − (-inf)) could produce NaN.
    // The sum is kept in double.
    const float top = count > 0 ? *std::max_element(values, values + count) : -INFINITY;
    if (top == -std::numeric_limits<float>::infinity())
        return top;
    double sum = 0;
    for (int i = 0; i < count; ++i)
        sum += std::exp(double(values[i]) - top);
    return top + float(std::log(sum));
}

void addInPlace(float *x, const float *y, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        x[i] += y[i];
}

} // namespace speech
