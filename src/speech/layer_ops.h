#pragma once

#include <cstddef>

namespace speech {

class ThreadPool;

// Layer normalisation of each of `rows` rows of `n` values (eps 1e-5, biased variance), with
// gain and bias: out = (x − mean) / √(var + eps) · gain + bias. `out` may be `in`.
void layerNorm(
    const float *in, float *out, int rows, int n, std::size_t ld, const float *gain, const float *bias);
void layerNorm(ThreadPool &pool, const float *in, float *out, int rows, int n, std::size_t ld,
    const float *gain, const float *bias);

// GELU with the exact error function: 0.5·x·(1 + erf(x/√2)), in place.
void gelu(float *values, std::size_t count);
void gelu(ThreadPool &pool, float *values, std::size_t count);

// Softmax of one row in place (shifted by its maximum). A row of -inf only gives zeros.
void softmax(float *values, int count);

// log(Σ exp(values)), stable; -inf when every value is -inf.
float logSumExp(const float *values, int count);

// x[i] += y[i]
void addInPlace(float *x, const float *y, std::size_t count);

} // namespace speech
