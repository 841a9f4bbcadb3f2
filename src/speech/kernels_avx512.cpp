/*
 * Computes one register tile of a matrix product with AVX-512: up to six rows of A times a packed
 * panel of 32 columns. It keeps twelve 16-wide accumulators in registers across the whole depth
 * kc, then adds them to C or stores them over it. The target attribute lets only this function use
 * AVX-512F instructions, and matmul calls it only after hasAvx512Kernels() agrees.
 */
#include "speech/kernels_avx512.h"

#include <immintrin.h>

// Applied per function rather than as a file-wide compile flag, so only the functions marked with
// it may contain AVX-512 instructions.
#define SPEECH_AVX512 __attribute__((target("avx512f")))

namespace speech::avx512 {

SPEECH_AVX512 void gemmTile6x32(int mr, int nr, int kc, const float *a, std::size_t lda, const float *packedB,
    float *c, std::size_t ldc, bool accumulate)
{
    // Rows past mr repeat the last real row, so the loop has no branches; they are not stored.
    const float *rows[6];
    // With mr = 4, rows 4 and 5 both point at row 3, and their products are computed and then
    // discarded. mr must be at least 1.
    for (int i = 0; i < 6; ++i)
        rows[i] = a + std::size_t(i < mr ? i : mr - 1) * lda;
    __m512 c00 = _mm512_setzero_ps(), c01 = _mm512_setzero_ps();
    __m512 c10 = _mm512_setzero_ps(), c11 = _mm512_setzero_ps();
    __m512 c20 = _mm512_setzero_ps(), c21 = _mm512_setzero_ps();
    __m512 c30 = _mm512_setzero_ps(), c31 = _mm512_setzero_ps();
    __m512 c40 = _mm512_setzero_ps(), c41 = _mm512_setzero_ps();
    __m512 c50 = _mm512_setzero_ps(), c51 = _mm512_setzero_ps();
    const float *r0 = rows[0], *r1 = rows[1], *r2 = rows[2], *r3 = rows[3], *r4 = rows[4], *r5 = rows[5];
    // Each depth step broadcasts one A value per row and multiplies it by the 32 packed B values
    // of that depth, which sit contiguously at 32·k. That is twelve FMAs per step with no access
    // to C.
    for (int k = 0; k < kc; ++k) {
        const __m512 b0 = _mm512_loadu_ps(packedB + 32 * k);
        const __m512 b1 = _mm512_loadu_ps(packedB + 32 * k + 16);
        __m512 av = _mm512_set1_ps(r0[k]);
        c00 = _mm512_fmadd_ps(av, b0, c00);
        c01 = _mm512_fmadd_ps(av, b1, c01);
        av = _mm512_set1_ps(r1[k]);
        c10 = _mm512_fmadd_ps(av, b0, c10);
        c11 = _mm512_fmadd_ps(av, b1, c11);
        av = _mm512_set1_ps(r2[k]);
        c20 = _mm512_fmadd_ps(av, b0, c20);
        c21 = _mm512_fmadd_ps(av, b1, c21);
        av = _mm512_set1_ps(r3[k]);
        c30 = _mm512_fmadd_ps(av, b0, c30);
        c31 = _mm512_fmadd_ps(av, b1, c31);
        av = _mm512_set1_ps(r4[k]);
        c40 = _mm512_fmadd_ps(av, b0, c40);
        c41 = _mm512_fmadd_ps(av, b1, c41);
        av = _mm512_set1_ps(r5[k]);
        c50 = _mm512_fmadd_ps(av, b0, c50);
        c51 = _mm512_fmadd_ps(av, b1, c51);
    }
    const __m512 acc[6][2] = {{c00, c01}, {c10, c11}, {c20, c21}, {c30, c31}, {c40, c41}, {c50, c51}};
    // The accumulate flag decides whether the old C values are added or overwritten. matmul passes
    // true for every depth block after the first.
    for (int i = 0; i < mr; ++i) {
        float *out = c + std::size_t(i) * ldc;
        // A full tile goes straight to C with unaligned vector loads and stores. A narrower tile
        // goes through an aligned buffer, so no column of C at or past nr is read or written.
        if (nr == 32) {
            __m512 lo = acc[i][0], hi = acc[i][1];
            if (accumulate) {
                lo = _mm512_add_ps(lo, _mm512_loadu_ps(out));
                hi = _mm512_add_ps(hi, _mm512_loadu_ps(out + 16));
            }
            _mm512_storeu_ps(out, lo);
            _mm512_storeu_ps(out + 16, hi);
        } else {
            alignas(64) float tmp[32];
            _mm512_store_ps(tmp, acc[i][0]);
            _mm512_store_ps(tmp + 16, acc[i][1]);
            for (int j = 0; j < nr; ++j)
                out[j] = accumulate ? out[j] + tmp[j] : tmp[j];
        }
    }
}

} // namespace speech::avx512
