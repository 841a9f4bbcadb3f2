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

float dot(const float *a, const float *b, int count);
float dotHalf(const std::uint8_t *halfRow, const float *x, int count);
// y += alpha · x
void axpy(float alpha, const float *x, float *y, int count);

// out[i] = exp(in[i] - shift), returning the sum of the outputs.
float expShiftSum(const float *in, float shift, float *out, int count);
void scale(float *values, float factor, int count);
void geluErf(float *values, int count);

} // namespace speech::avx2
