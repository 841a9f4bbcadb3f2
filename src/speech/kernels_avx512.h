#pragma once

// The AVX-512 matrix tile, compiled for AVX-512F alone (a function attribute). Call it only
// when hasAvx512Kernels() says so.

#include <cstddef>

namespace speech::avx512 {

// C[0..mr)[0..nr) (+)= A[0..mr)[0..kc) · packed B, where the packed panel holds kc groups of
// 32 values (one per output column, zero past the matrix). mr ≤ 6, nr ≤ 32.
void gemmTile6x32(int mr, int nr, int kc, const float *a, std::size_t lda, const float *packedB, float *c,
    std::size_t ldc, bool accumulate);

} // namespace speech::avx512
