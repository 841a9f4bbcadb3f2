#pragma once

// The AVX2 + FMA + F16C kernels, compiled for those instructions alone (function attributes,
// so the rest of the library keeps the baseline instruction set). Call them only when
// hasAvx2Kernels() says so.

#include <cstddef>
#include <cstdint>

namespace speech::avx2 {

void halfToFloat(const std::uint8_t *src, int count, float *out);

// C[0..mr)[0..nr) (+)= A[0..mr)[0..kc) · packed B, where the packed panel holds kc groups of
// 16 values (one per output column, zero past the matrix). mr ≤ 6, nr ≤ 16.
void gemmTile6x16(int mr, int nr, int kc, const float *a, std::size_t lda, const float *packedB, float *c,
    std::size_t ldc, bool accumulate);

// Packs an 8×8 block of a weight matrix for the tiles above: row i (i < 8) of the block starts
// at `rows` + i·stride bytes and holds 8 values (f16 with `half`, else f32); value k of row i
// goes to packed[k·tileCols + i]. Eight rows at a time, transposed in registers: packing the
// encoder's weights one value at a time cost half as much as the products themselves.
void packTransposed8x8(const std::uint8_t *rows, std::size_t stride, bool half, float *packed, int tileCols);

float dot(const float *a, const float *b, int count);
float dotHalf(const std::uint8_t *halfRow, const float *x, int count);
// out[i] = row i · x for the four f16 rows starting `stride` bytes apart: one pass over x for
// four weight rows, the decoder's per-token products. With `ahead`, the four rows starting
// there (same stride) are fetched into the cache meanwhile: the processor's own prefetcher
// starts too late on these short rows.
void dotHalfRows4(const std::uint8_t *rows, std::size_t stride, const float *x, int count, float *out,
    const std::uint8_t *ahead);

// The attention of one query over a run of keys, for head widths that are a multiple of 8:
// scores[j] = scale · (query · key j), then out = Σ weights[j] · value j. Keys and values are
// rows `stride` floats apart.
void scaledDots(const float *query, const float *keys, std::size_t stride, int keyCount, int width,
    float scale, float *scores);
void weightedRowSum(
    const float *weights, const float *values, std::size_t stride, int count, int width, float *out);
// The same over keys and values stored as f16 (the cross-attention cache of an f16 model).
void scaledDots(const float *query, const std::uint16_t *keys, std::size_t stride, int keyCount, int width,
    float scale, float *scores);
void weightedRowSum(
    const float *weights, const std::uint16_t *values, std::size_t stride, int count, int width, float *out);

// f32 → f16, rounding to nearest even.
void floatToHalf(const float *values, int count, std::uint16_t *out);

// y += alpha · x
void axpy(float alpha, const float *x, float *y, int count);

// Σ exp(double(in[i]) − shift) in double precision (within a few units in the last place of
// std::exp; terms under e^−708 and -inf inputs count as 0), for in[i] ≤ shift: a decoding
// step's log-softmax over the vocabulary, which std::exp made the costliest loop after the
// weights.
double expShiftSumDouble(const float *in, int count, double shift);

// out[i] = exp(in[i] - shift), returning the sum of the outputs.
float expShiftSum(const float *in, float shift, float *out, int count);
void scale(float *values, float factor, int count);
float maxValue(const float *values, int count); // count ≥ 1
void geluErf(float *values, int count);

} // namespace speech::avx2
