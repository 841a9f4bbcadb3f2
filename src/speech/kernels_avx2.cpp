/*
 * Vectorised float kernels for CPUs with AVX2, FMA and F16C: conversions between binary16 and
 * float, an 8×8 transpose that packs weight tiles, a 6×16 matrix-multiply tile, dot products
 * against float or half rows, attention score and weighted-sum loops, and the softmax and GELU
 * helpers. Half data arrives either as raw little-endian bytes (`std::uint8_t`, two per value,
 * with strides in bytes) or as `std::uint16_t` (strides in elements). Each loop handles full
 * vectors first and then finishes the remainder with a narrower or scalar loop, except the
 * attention loops, which take widths in whole steps of eight. When `tileCols` is 16, the output of
 * packTransposed8x8 has the k-major layout that gemmTile6x16 reads as `packedB`. No function keeps
 * state between calls.
 */
#include "speech/kernels_avx2.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>

// The per-function target attribute lets these intrinsics compile while the rest of the program is
// built for baseline x86-64, so a function marked with it may run only on a CPU that has all three
// extensions.
#define SPEECH_AVX2 __attribute__((target("avx2,fma,f16c")))

namespace speech::avx2 {

namespace {

SPEECH_AVX2 inline float horizontalSum(__m256 v)
{
    // Adds the upper and lower 128-bit halves, then folds lanes 2–3 onto 0–1 and lane 1 onto 0, so
    // the eight lanes are summed as a tree rather than left to right.
    const __m128 lo = _mm256_castps256_ps128(v);
    const __m128 hi = _mm256_extractf128_ps(v, 1);
    __m128 s = _mm_add_ps(lo, hi);
    s = _mm_add_ps(s, _mm_movehl_ps(s, s));
    s = _mm_add_ss(s, _mm_movehdup_ps(s));
    return _mm_cvtss_f32(s);
}

SPEECH_AVX2 inline __m256 loadHalf8(const std::uint8_t *p)
{
    // Sixteen bytes hold eight halves, and F16C widens all of them exactly.
    return _mm256_cvtph_ps(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)));
}

// exp(x) for x ≤ 88, relative error about 2e-7: 2^n · p(r) with a degree-6 polynomial on
// r in [-ln2/2, ln2/2] (Cephes' coefficients).
SPEECH_AVX2 inline __m256 exp8(__m256 x)
{
    // The clamps keep n = round(x·log2 e) between -126 and 127. For example 88.3·1.4427 ≈ 127.4
    // rounds to 127, giving a biased exponent of 254, and -87.3 gives -126, giving 1. So 2^n is
    // always a normal float, and lanes below -87.3 return about exp(-87.3) instead of anything
    // smaller.
    x = _mm256_max_ps(x, _mm256_set1_ps(-87.3f));
    x = _mm256_min_ps(x, _mm256_set1_ps(88.3f));
    const __m256 n = _mm256_round_ps(_mm256_mul_ps(x, _mm256_set1_ps(1.44269504088896341f)),
        _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    // ln 2 is split into a high part with few mantissa bits and a small correction, so the
    // subtraction of n·ln 2 from x loses little precision.
    __m256 r = _mm256_fnmadd_ps(n, _mm256_set1_ps(0.693359375f), x);
    r = _mm256_fnmadd_ps(n, _mm256_set1_ps(-2.12194440e-4f), r);
    __m256 p = _mm256_set1_ps(1.9875691500e-4f);
    p = _mm256_fmadd_ps(p, r, _mm256_set1_ps(1.3981999507e-3f));
    p = _mm256_fmadd_ps(p, r, _mm256_set1_ps(8.3334519073e-3f));
    p = _mm256_fmadd_ps(p, r, _mm256_set1_ps(4.1665795894e-2f));
    p = _mm256_fmadd_ps(p, r, _mm256_set1_ps(1.6666665459e-1f));
    p = _mm256_fmadd_ps(p, r, _mm256_set1_ps(5.0000001201e-1f));
    p = _mm256_fmadd_ps(p, _mm256_mul_ps(r, r), _mm256_add_ps(r, _mm256_set1_ps(1.0f)));
    // Builds 2^n directly as float bits by placing n+127 in the exponent field.
    const __m256i e = _mm256_slli_epi32(_mm256_add_epi32(_mm256_cvtps_epi32(n), _mm256_set1_epi32(127)), 23);
    return _mm256_mul_ps(p, _mm256_castsi256_ps(e));
}

} // namespace

SPEECH_AVX2 void halfToFloat(const std::uint8_t *src, int count, float *out)
{
    // count may be zero, in which case nothing is written. The byte pointer advances two bytes per
    // value.
    int k = 0;
    for (; k + 8 <= count; k += 8)
        _mm256_storeu_ps(out + k, loadHalf8(src + 2 * k));
    for (; k < count; ++k) {
        // Assembles the 16-bit value low byte first, so an unaligned half is read without a 16-bit
        // load.
        const __m128i h = _mm_cvtsi32_si128(src[2 * k] | (src[2 * k + 1] << 8));
        out[k] = _mm_cvtss_f32(_mm_cvtph_ps(h));
    }
}

// Reads eight rows of eight values that are `stride` bytes apart, either halves or floats. It
// writes their transpose: output row j, which is j·tileCols floats past `packed`, holds element j
// of rows 0..7 in order.
SPEECH_AVX2 void packTransposed8x8(
    const std::uint8_t *rows, std::size_t stride, bool half, float *packed, int tileCols)
{
    __m256 r[8];
    for (int i = 0; i < 8; ++i)
        r[i] = half ? loadHalf8(rows + std::size_t(i) * stride)
                    : _mm256_loadu_ps(reinterpret_cast<const float *>(rows + std::size_t(i) * stride));
    // The unpacks interleave pairs of rows within each 128-bit lane, the shuffles gather four-row
    // groups, and the lane permutes join the low halves (0x20) into outputs 0–3 and the high
    // halves (0x31) into outputs 4–7.
    const __m256 t0 = _mm256_unpacklo_ps(r[0], r[1]), t1 = _mm256_unpackhi_ps(r[0], r[1]);
    const __m256 t2 = _mm256_unpacklo_ps(r[2], r[3]), t3 = _mm256_unpackhi_ps(r[2], r[3]);
    const __m256 t4 = _mm256_unpacklo_ps(r[4], r[5]), t5 = _mm256_unpackhi_ps(r[4], r[5]);
    const __m256 t6 = _mm256_unpacklo_ps(r[6], r[7]), t7 = _mm256_unpackhi_ps(r[6], r[7]);
    const __m256 u0 = _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(1, 0, 1, 0));
    const __m256 u1 = _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(3, 2, 3, 2));
    const __m256 u2 = _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(1, 0, 1, 0));
    const __m256 u3 = _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(3, 2, 3, 2));
    const __m256 u4 = _mm256_shuffle_ps(t4, t6, _MM_SHUFFLE(1, 0, 1, 0));
    const __m256 u5 = _mm256_shuffle_ps(t4, t6, _MM_SHUFFLE(3, 2, 3, 2));
    const __m256 u6 = _mm256_shuffle_ps(t5, t7, _MM_SHUFFLE(1, 0, 1, 0));
    const __m256 u7 = _mm256_shuffle_ps(t5, t7, _MM_SHUFFLE(3, 2, 3, 2));
    const std::size_t step = std::size_t(tileCols);
    _mm256_storeu_ps(packed + 0 * step, _mm256_permute2f128_ps(u0, u4, 0x20));
    _mm256_storeu_ps(packed + 1 * step, _mm256_permute2f128_ps(u1, u5, 0x20));
    _mm256_storeu_ps(packed + 2 * step, _mm256_permute2f128_ps(u2, u6, 0x20));
    _mm256_storeu_ps(packed + 3 * step, _mm256_permute2f128_ps(u3, u7, 0x20));
    _mm256_storeu_ps(packed + 4 * step, _mm256_permute2f128_ps(u0, u4, 0x31));
    _mm256_storeu_ps(packed + 5 * step, _mm256_permute2f128_ps(u1, u5, 0x31));
    _mm256_storeu_ps(packed + 6 * step, _mm256_permute2f128_ps(u2, u6, 0x31));
    _mm256_storeu_ps(packed + 7 * step, _mm256_permute2f128_ps(u3, u7, 0x31));
}

SPEECH_AVX2 double expShiftSumDouble(const float *in, int count, double shift)
{
    // exp(d) = 2^n · exp(r), n = round(d / ln 2), r = d − n·ln 2 in two parts (exact products),
    // |r| ≤ ln 2 / 2; exp(r) by its Taylor series to r^13 (truncation under 1e-17).
    const __m256d shiftBy = _mm256_set1_pd(shift), lowest = _mm256_set1_pd(-708.0);
    // Returns Σ exp(in[i] − shift) in double precision, so a long row of terms does not lose small
    // contributions to float rounding.
    const __m256d log2e = _mm256_set1_pd(1.4426950408889634);
    const __m256d ln2High = _mm256_set1_pd(6.93145751953125e-1);
    const __m256d ln2Low = _mm256_set1_pd(1.42860682030941723212e-6);
    constexpr double inverseFactorials[14]
        = {1.0, 1.0, 1.0 / 2, 1.0 / 6, 1.0 / 24, 1.0 / 120, 1.0 / 720, 1.0 / 5040, 1.0 / 40320, 1.0 / 362880,
            1.0 / 3628800, 1.0 / 39916800, 1.0 / 479001600, 1.0 / 6227020800.0};
    __m256d sum = _mm256_setzero_pd();
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        // Four floats are widened to doubles per step, so the shift is applied after widening and
        // keeps its full precision.
        const __m256d d = _mm256_sub_pd(_mm256_cvtps_pd(_mm_loadu_ps(in + i)), shiftBy);
        // Terms with d below -708 count as zero rather than as a clamped value, and NaN lanes are
        // dropped by the ordered comparison as well. With x clamped to -708, n = round(-1021.4) =
        // -1021 and the biased exponent is 2, so 2^n stays normal.
        const __m256d kept = _mm256_cmp_pd(d, lowest, _CMP_GE_OQ); // false for -inf too
        const __m256d x = _mm256_max_pd(d, lowest);
        const __m256d n
            = _mm256_round_pd(_mm256_mul_pd(x, log2e), _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
        __m256d r = _mm256_fnmadd_pd(n, ln2High, x);
        r = _mm256_fnmadd_pd(n, ln2Low, r);
        __m256d p = _mm256_set1_pd(inverseFactorials[13]);
        // Horner's rule from 1/13! down to 1/0!, giving p ≈ exp(r).
        for (int k = 12; k >= 0; --k)
            p = _mm256_fmadd_pd(p, r, _mm256_set1_pd(inverseFactorials[k]));
        const __m256i exponent = _mm256_slli_epi64(
            _mm256_add_epi64(_mm256_cvtepi32_epi64(_mm256_cvtpd_epi32(n)), _mm256_set1_epi64x(1023)), 52);
        p = _mm256_mul_pd(p, _mm256_castsi256_pd(exponent));
        sum = _mm256_add_pd(sum, _mm256_and_pd(p, kept));
    }
    alignas(32) double lanes[4];
    _mm256_store_pd(lanes, sum);
    // Lanes are added in pairs before the scalar tail, whose terms use std::exp and the same -708
    // cut-off.
    double total = (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]);
    for (; i < count; ++i) {
        const double d = double(in[i]) - shift;
        if (d >= -708.0)
            total += std::exp(d);
    }
    return total;
}

// Computes a block of up to 6×16 outputs: C[i][j] (+)= Σₖ a[i][k]·packedB[16k+j] for i < mr and j
// < nr. packedB holds 16 consecutive floats per k. mr must be at least 1, because the padding rows
// point at row mr−1.
SPEECH_AVX2 void gemmTile6x16(int mr, int nr, int kc, const float *a, std::size_t lda, const float *packedB,
    float *c, std::size_t ldc, bool accumulate)
{
    // Rows past mr repeat the last real row, so the loop has no branches; they are not stored.
    const float *rows[6];
    for (int i = 0; i < 6; ++i)
        rows[i] = a + std::size_t(i < mr ? i : mr - 1) * lda;
    // Twelve accumulators, two B vectors and one broadcast value use 15 of the 16 ymm registers,
    // so the k loop runs without spilling to memory.
    __m256 c00 = _mm256_setzero_ps(), c01 = _mm256_setzero_ps();
    __m256 c10 = _mm256_setzero_ps(), c11 = _mm256_setzero_ps();
    __m256 c20 = _mm256_setzero_ps(), c21 = _mm256_setzero_ps();
    __m256 c30 = _mm256_setzero_ps(), c31 = _mm256_setzero_ps();
    __m256 c40 = _mm256_setzero_ps(), c41 = _mm256_setzero_ps();
    __m256 c50 = _mm256_setzero_ps(), c51 = _mm256_setzero_ps();
    const float *r0 = rows[0], *r1 = rows[1], *r2 = rows[2], *r3 = rows[3], *r4 = rows[4], *r5 = rows[5];
    for (int k = 0; k < kc; ++k) {
        const __m256 b0 = _mm256_loadu_ps(packedB + 16 * k);
        const __m256 b1 = _mm256_loadu_ps(packedB + 16 * k + 8);
        __m256 av = _mm256_broadcast_ss(r0 + k);
        c00 = _mm256_fmadd_ps(av, b0, c00);
        c01 = _mm256_fmadd_ps(av, b1, c01);
        av = _mm256_broadcast_ss(r1 + k);
        c10 = _mm256_fmadd_ps(av, b0, c10);
        c11 = _mm256_fmadd_ps(av, b1, c11);
        av = _mm256_broadcast_ss(r2 + k);
        c20 = _mm256_fmadd_ps(av, b0, c20);
        c21 = _mm256_fmadd_ps(av, b1, c21);
        av = _mm256_broadcast_ss(r3 + k);
        c30 = _mm256_fmadd_ps(av, b0, c30);
        c31 = _mm256_fmadd_ps(av, b1, c31);
        av = _mm256_broadcast_ss(r4 + k);
        c40 = _mm256_fmadd_ps(av, b0, c40);
        c41 = _mm256_fmadd_ps(av, b1, c41);
        av = _mm256_broadcast_ss(r5 + k);
        c50 = _mm256_fmadd_ps(av, b0, c50);
        c51 = _mm256_fmadd_ps(av, b1, c51);
    }
    const __m256 acc[6][2] = {{c00, c01}, {c10, c11}, {c20, c21}, {c30, c31}, {c40, c41}, {c50, c51}};
    // Only mr rows are written. With accumulate set, the tile is added to what C already holds,
    // which lets a product be built up over successive kc slices.
    for (int i = 0; i < mr; ++i) {
        float *out = c + std::size_t(i) * ldc;
        if (nr == 16) {
            __m256 lo = acc[i][0], hi = acc[i][1];
            if (accumulate) {
                lo = _mm256_add_ps(lo, _mm256_loadu_ps(out));
                hi = _mm256_add_ps(hi, _mm256_loadu_ps(out + 8));
            }
            _mm256_storeu_ps(out, lo);
            _mm256_storeu_ps(out + 8, hi);
        } else {
            // A partial tile goes through a stack buffer, so no store touches columns at or past
            // nr.
            alignas(32) float tmp[16];
            _mm256_store_ps(tmp, acc[i][0]);
            _mm256_store_ps(tmp + 8, acc[i][1]);
            for (int j = 0; j < nr; ++j)
                out[j] = accumulate ? out[j] + tmp[j] : tmp[j];
        }
    }
}

// Four independent accumulators over 32-value steps hide the FMA latency. The sum is grouped
// differently from a plain loop, so results can differ from a scalar dot product in the last bits.
SPEECH_AVX2 float dot(const float *a, const float *b, int count)
{
    __m256 s0 = _mm256_setzero_ps(), s1 = _mm256_setzero_ps(), s2 = _mm256_setzero_ps(),
           s3 = _mm256_setzero_ps();
    int k = 0;
    for (; k + 32 <= count; k += 32) {
        s0 = _mm256_fmadd_ps(_mm256_loadu_ps(a + k), _mm256_loadu_ps(b + k), s0);
        s1 = _mm256_fmadd_ps(_mm256_loadu_ps(a + k + 8), _mm256_loadu_ps(b + k + 8), s1);
        s2 = _mm256_fmadd_ps(_mm256_loadu_ps(a + k + 16), _mm256_loadu_ps(b + k + 16), s2);
        s3 = _mm256_fmadd_ps(_mm256_loadu_ps(a + k + 24), _mm256_loadu_ps(b + k + 24), s3);
    }
    for (; k + 8 <= count; k += 8)
        s0 = _mm256_fmadd_ps(_mm256_loadu_ps(a + k), _mm256_loadu_ps(b + k), s0);
    float sum = horizontalSum(_mm256_add_ps(_mm256_add_ps(s0, s1), _mm256_add_ps(s2, s3)));
    for (; k < count; ++k)
        sum += a[k] * b[k];
    return sum;
}

// halfRow is raw bytes, so value k starts at byte 2k. Each 8-value load consumes 16 bytes, which
// gives the offsets +16, +32 and +48 for the next groups.
SPEECH_AVX2 float dotHalf(const std::uint8_t *halfRow, const float *x, int count)
{
    __m256 s0 = _mm256_setzero_ps(), s1 = _mm256_setzero_ps(), s2 = _mm256_setzero_ps(),
           s3 = _mm256_setzero_ps();
    int k = 0;
    for (; k + 32 <= count; k += 32) {
        s0 = _mm256_fmadd_ps(loadHalf8(halfRow + 2 * k), _mm256_loadu_ps(x + k), s0);
        s1 = _mm256_fmadd_ps(loadHalf8(halfRow + 2 * k + 16), _mm256_loadu_ps(x + k + 8), s1);
        s2 = _mm256_fmadd_ps(loadHalf8(halfRow + 2 * k + 32), _mm256_loadu_ps(x + k + 16), s2);
        s3 = _mm256_fmadd_ps(loadHalf8(halfRow + 2 * k + 48), _mm256_loadu_ps(x + k + 24), s3);
    }
    for (; k + 8 <= count; k += 8)
        s0 = _mm256_fmadd_ps(loadHalf8(halfRow + 2 * k), _mm256_loadu_ps(x + k), s0);
    float sum = horizontalSum(_mm256_add_ps(_mm256_add_ps(s0, s1), _mm256_add_ps(s2, s3)));
    for (; k < count; ++k) {
        float v;
        halfToFloat(halfRow + 2 * k, 1, &v);
        sum += v * x[k];
    }
    return sum;
}

// Computes four dot products of consecutive half rows, `stride` bytes apart, against one x vector,
// so each x load serves four rows. `ahead`, when given, points at the next four rows, with the
// same stride, to pull into cache.
SPEECH_AVX2 void dotHalfRows4(const std::uint8_t *rows, std::size_t stride, const float *x, int count,
    float *out, const std::uint8_t *ahead)
{
    // Without rows to fetch ahead, the hints name the rows at hand: harmless, and no branch.
    const char *p0 = reinterpret_cast<const char *>(ahead ? ahead : rows);
    const char *p1 = p0 + stride, *p2 = p1 + stride, *p3 = p2 + stride;
    const std::uint8_t *r0 = rows, *r1 = rows + stride, *r2 = rows + 2 * stride, *r3 = rows + 3 * stride;
    // Two accumulators per row: eight independent chains hide the latency of the FMAs.
    __m256 a0 = _mm256_setzero_ps(), b0 = _mm256_setzero_ps(), a1 = _mm256_setzero_ps(),
           b1 = _mm256_setzero_ps(), a2 = _mm256_setzero_ps(), b2 = _mm256_setzero_ps(),
           a3 = _mm256_setzero_ps(), b3 = _mm256_setzero_ps();
    int k = 0;
    for (; k + 16 <= count; k += 16) {
        // Prefetching happens only in the 16-value loop, with one hint per row per 32 bytes of
        // halves.
        _mm_prefetch(p0 + 2 * k, _MM_HINT_T0);
        _mm_prefetch(p1 + 2 * k, _MM_HINT_T0);
        _mm_prefetch(p2 + 2 * k, _MM_HINT_T0);
        _mm_prefetch(p3 + 2 * k, _MM_HINT_T0);
        const __m256 x0 = _mm256_loadu_ps(x + k), x1 = _mm256_loadu_ps(x + k + 8);
        a0 = _mm256_fmadd_ps(loadHalf8(r0 + 2 * k), x0, a0);
        b0 = _mm256_fmadd_ps(loadHalf8(r0 + 2 * k + 16), x1, b0);
        a1 = _mm256_fmadd_ps(loadHalf8(r1 + 2 * k), x0, a1);
        b1 = _mm256_fmadd_ps(loadHalf8(r1 + 2 * k + 16), x1, b1);
        a2 = _mm256_fmadd_ps(loadHalf8(r2 + 2 * k), x0, a2);
        b2 = _mm256_fmadd_ps(loadHalf8(r2 + 2 * k + 16), x1, b2);
        a3 = _mm256_fmadd_ps(loadHalf8(r3 + 2 * k), x0, a3);
        b3 = _mm256_fmadd_ps(loadHalf8(r3 + 2 * k + 16), x1, b3);
    }
    for (; k + 8 <= count; k += 8) {
        const __m256 x0 = _mm256_loadu_ps(x + k);
        a0 = _mm256_fmadd_ps(loadHalf8(r0 + 2 * k), x0, a0);
        a1 = _mm256_fmadd_ps(loadHalf8(r1 + 2 * k), x0, a1);
        a2 = _mm256_fmadd_ps(loadHalf8(r2 + 2 * k), x0, a2);
        a3 = _mm256_fmadd_ps(loadHalf8(r3 + 2 * k), x0, a3);
    }
    // The vector sums are stored first, and the scalar tail for the last count mod 8 values is
    // then added onto them.
    out[0] = horizontalSum(_mm256_add_ps(a0, b0));
    out[1] = horizontalSum(_mm256_add_ps(a1, b1));
    out[2] = horizontalSum(_mm256_add_ps(a2, b2));
    out[3] = horizontalSum(_mm256_add_ps(a3, b3));
    for (; k < count; ++k) {
        float w[4];
        halfToFloat(r0 + 2 * k, 1, w);
        halfToFloat(r1 + 2 * k, 1, w + 1);
        halfToFloat(r2 + 2 * k, 1, w + 2);
        halfToFloat(r3 + 2 * k, 1, w + 3);
        for (int i = 0; i < 4; ++i)
            out[i] += w[i] * x[k];
    }
}

namespace {

// Rows to fetch ahead over a run of attention rows `stride` floats apart: about 16 kB.
int rowsAhead(std::size_t stride)
{
    // stride is counted in floats, and 4096 floats make 16 kB. For example, a stride of 1152 gives
    // 3, which is raised to 4, and a stride of 32 gives 128, which is cut to 64.
    return int(std::min<std::size_t>(64, std::max<std::size_t>(4, 4096 / stride)));
}

SPEECH_AVX2 inline __m256 load8(const float *p)
{
    return _mm256_loadu_ps(p);
}

SPEECH_AVX2 inline __m256 load8(const std::uint16_t *p)
{
    return _mm256_cvtph_ps(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)));
}

} // namespace

// scores[j] = scale · (query · key row j), where key rows are `stride` elements apart. width is
// consumed eight columns at a time with no scalar tail, so it must be a multiple of 8.
template <typename Stored>
SPEECH_AVX2 void scaledDotsOf(const float *query, const Stored *keys, std::size_t stride, int keyCount,
    int width, float scale, float *scores)
{
    // Half keys occupy half the bytes per element, so their stride is converted to float-sized
    // units before choosing how far ahead to fetch. For example, 1152 halves count as 576 floats,
    // which gives 7 rows.
    const int ahead = rowsAhead(stride * sizeof(Stored) / sizeof(float));
    int j = 0;
    for (; j + 4 <= keyCount; j += 4) {
        const Stored *k0 = keys + std::size_t(j) * stride;
        const Stored *k1 = k0 + stride, *k2 = k1 + stride, *k3 = k2 + stride;
        // Past the run's end the hints name the rows at hand instead.
        const std::size_t next = j + 4 + ahead <= keyCount ? std::size_t(ahead) * stride : 0;
        __m256 s0 = _mm256_setzero_ps(), s1 = _mm256_setzero_ps(), s2 = _mm256_setzero_ps(),
               s3 = _mm256_setzero_ps();
        for (int c = 0; c < width; c += 8) {
            _mm_prefetch(reinterpret_cast<const char *>(k0 + next + c), _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char *>(k1 + next + c), _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char *>(k2 + next + c), _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char *>(k3 + next + c), _MM_HINT_T0);
            const __m256 q = _mm256_loadu_ps(query + c);
            s0 = _mm256_fmadd_ps(load8(k0 + c), q, s0);
            s1 = _mm256_fmadd_ps(load8(k1 + c), q, s1);
            s2 = _mm256_fmadd_ps(load8(k2 + c), q, s2);
            s3 = _mm256_fmadd_ps(load8(k3 + c), q, s3);
        }
        scores[j] = scale * horizontalSum(s0);
        scores[j + 1] = scale * horizontalSum(s1);
        scores[j + 2] = scale * horizontalSum(s2);
        scores[j + 3] = scale * horizontalSum(s3);
    }
    // Leftover keys, up to three, are scored one at a time and without prefetching.
    for (; j < keyCount; ++j) {
        const Stored *k0 = keys + std::size_t(j) * stride;
        __m256 s0 = _mm256_setzero_ps();
        for (int c = 0; c < width; c += 8)
            s0 = _mm256_fmadd_ps(load8(k0 + c), _mm256_loadu_ps(query + c), s0);
        scores[j] = scale * horizontalSum(s0);
    }
}

// out[c] = Σⱼ weights[j]·values[j][c] over `count` rows that are `stride` elements apart. out is
// overwritten, not added to, and count 0 writes zeros. width must be a multiple of 8.
template <typename Stored>
SPEECH_AVX2 void weightedRowSumOf(
    const float *weights, const Stored *values, std::size_t stride, int count, int width, float *out)
{
    const int ahead = rowsAhead(stride * sizeof(Stored) / sizeof(float));
    int c = 0;
    // 64 columns (a whole head of the published models) held in registers across the rows.
    for (; c + 64 <= width; c += 64) {
        __m256 o0 = _mm256_setzero_ps(), o1 = _mm256_setzero_ps(), o2 = _mm256_setzero_ps(),
               o3 = _mm256_setzero_ps(), o4 = _mm256_setzero_ps(), o5 = _mm256_setzero_ps(),
               o6 = _mm256_setzero_ps(), o7 = _mm256_setzero_ps();
        for (int j = 0; j < count; ++j) {
            const Stored *v = values + std::size_t(j) * stride + c;
            // The hint looks `ahead` rows down the same columns. Near the end it falls back to the
            // current row.
            const char *next
                = reinterpret_cast<const char *>(j + ahead < count ? v + std::size_t(ahead) * stride : v);
            // Four 64-byte hints span 256 bytes, which is all 64 columns of a float row.
            _mm_prefetch(next, _MM_HINT_T0);
            _mm_prefetch(next + 64, _MM_HINT_T0);
            _mm_prefetch(next + 128, _MM_HINT_T0);
            _mm_prefetch(next + 192, _MM_HINT_T0);
            const __m256 w = _mm256_broadcast_ss(weights + j);
            o0 = _mm256_fmadd_ps(w, load8(v), o0);
            o1 = _mm256_fmadd_ps(w, load8(v + 8), o1);
            o2 = _mm256_fmadd_ps(w, load8(v + 16), o2);
            o3 = _mm256_fmadd_ps(w, load8(v + 24), o3);
            o4 = _mm256_fmadd_ps(w, load8(v + 32), o4);
            o5 = _mm256_fmadd_ps(w, load8(v + 40), o5);
            o6 = _mm256_fmadd_ps(w, load8(v + 48), o6);
            o7 = _mm256_fmadd_ps(w, load8(v + 56), o7);
        }
        _mm256_storeu_ps(out + c, o0);
        _mm256_storeu_ps(out + c + 8, o1);
        _mm256_storeu_ps(out + c + 16, o2);
        _mm256_storeu_ps(out + c + 24, o3);
        _mm256_storeu_ps(out + c + 32, o4);
        _mm256_storeu_ps(out + c + 40, o5);
        _mm256_storeu_ps(out + c + 48, o6);
        _mm256_storeu_ps(out + c + 56, o7);
    }
    // Columns beyond the last full 64-column block are done eight at a time, with each pass
    // reading every row again.
    for (; c < width; c += 8) {
        __m256 o = _mm256_setzero_ps();
        for (int j = 0; j < count; ++j)
            o = _mm256_fmadd_ps(
                _mm256_broadcast_ss(weights + j), load8(values + std::size_t(j) * stride + c), o);
        _mm256_storeu_ps(out + c, o);
    }
}

// Each non-template overload gives callers a plain function compiled under the AVX2 target for one
// storage type.
SPEECH_AVX2 void scaledDots(const float *query, const float *keys, std::size_t stride, int keyCount,
    int width, float scale, float *scores)
{
    scaledDotsOf(query, keys, stride, keyCount, width, scale, scores);
}

SPEECH_AVX2 void scaledDots(const float *query, const std::uint16_t *keys, std::size_t stride, int keyCount,
    int width, float scale, float *scores)
{
    scaledDotsOf(query, keys, stride, keyCount, width, scale, scores);
}

SPEECH_AVX2 void weightedRowSum(
    const float *weights, const float *values, std::size_t stride, int count, int width, float *out)
{
    weightedRowSumOf(weights, values, stride, count, width, out);
}

SPEECH_AVX2 void weightedRowSum(
    const float *weights, const std::uint16_t *values, std::size_t stride, int count, int width, float *out)
{
    weightedRowSumOf(weights, values, stride, count, width, out);
}

SPEECH_AVX2 void floatToHalf(const float *values, int count, std::uint16_t *out)
{
    int k = 0;
    // F16C rounds to nearest with ties to even, so these results match the scalar floatToHalf in
    // half.h.
    for (; k + 8 <= count; k += 8)
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + k),
            _mm256_cvtps_ph(_mm256_loadu_ps(values + k), _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC));
    for (; k < count; ++k)
        out[k] = std::uint16_t(_mm_extract_epi16(
            _mm_cvtps_ph(_mm_set_ss(values[k]), _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC), 0));
}

// y[k] += alpha·x[k] in place. The vector part uses a fused multiply-add, while the tail rounds
// the product separately.
SPEECH_AVX2 void axpy(float alpha, const float *x, float *y, int count)
{
    const __m256 a = _mm256_set1_ps(alpha);
    int k = 0;
    for (; k + 8 <= count; k += 8)
        _mm256_storeu_ps(y + k, _mm256_fmadd_ps(a, _mm256_loadu_ps(x + k), _mm256_loadu_ps(y + k)));
    for (; k < count; ++k)
        y[k] += alpha * x[k];
}

// Writes out[k] = exp(in[k] − shift) and returns their sum. Vector lanes use exp8, with its clamp,
// and the last count mod 8 values use std::exp, so the two parts can differ slightly. With shift
// set to the row's maximum, every exponent is at most 0 and nothing overflows.
SPEECH_AVX2 float expShiftSum(const float *in, float shift, float *out, int count)
{
    const __m256 s = _mm256_set1_ps(shift);
    __m256 total = _mm256_setzero_ps();
    int k = 0;
    for (; k + 8 <= count; k += 8) {
        const __m256 e = exp8(_mm256_sub_ps(_mm256_loadu_ps(in + k), s));
        _mm256_storeu_ps(out + k, e);
        total = _mm256_add_ps(total, e);
    }
    // The vector total is reduced once, and the tail terms are then added to it in order.
    float sum = horizontalSum(total);
    for (; k < count; ++k) {
        out[k] = std::exp(in[k] - shift);
        sum += out[k];
    }
    return sum;
}

// Multiplies each value by factor in place. count may be zero.
SPEECH_AVX2 void scale(float *values, float factor, int count)
{
    const __m256 f = _mm256_set1_ps(factor);
    int k = 0;
    for (; k + 8 <= count; k += 8)
        _mm256_storeu_ps(values + k, _mm256_mul_ps(_mm256_loadu_ps(values + k), f));
    for (; k < count; ++k)
        values[k] *= factor;
}

SPEECH_AVX2 float maxValue(const float *values, int count)
{
    // values[0] is read before count is checked, so count must be at least 1.
    float top = values[0];
    int k = 0;
    // Fewer than eight values skip the vector path and leave the whole scan to the scalar loop,
    // which starts at 0.
    if (count >= 8) {
        __m256 m = _mm256_loadu_ps(values);
        for (k = 8; k + 8 <= count; k += 8)
            m = _mm256_max_ps(m, _mm256_loadu_ps(values + k));
        // Reduces the eight running maxima by the same halving steps that horizontalSum uses.
        __m128 s = _mm_max_ps(_mm256_castps256_ps128(m), _mm256_extractf128_ps(m, 1));
        s = _mm_max_ps(s, _mm_movehl_ps(s, s));
        s = _mm_max_ss(s, _mm_movehdup_ps(s));
        top = _mm_cvtss_f32(s);
    }
    for (; k < count; ++k)
        top = values[k] > top ? values[k] : top;
    return top;
}

// Applies GELU in place with the erf form rather than a tanh approximation.
SPEECH_AVX2 void geluErf(float *values, int count)
{
    // 0.5·x·(1 + erf(x/√2)) with erf from Abramowitz & Stegun 7.1.26 (absolute error
    // below 1.5e-7), odd-extended to negative arguments.
    const __m256 half = _mm256_set1_ps(0.5f), one = _mm256_set1_ps(1.0f);
    const __m256 signMask = _mm256_set1_ps(-0.0f);
    int k = 0;
    for (; k + 8 <= count; k += 8) {
        const __m256 x = _mm256_loadu_ps(values + k);
        const __m256 z = _mm256_mul_ps(x, _mm256_set1_ps(0.70710678118654752f));
        // erf is evaluated on |z| and the sign of z is restored afterwards.
        const __m256 az = _mm256_andnot_ps(signMask, z);
        // t = 1/(1 + 0.3275911·|z|), the variable of the fifth-degree polynomial, evaluated by
        // Horner's rule down to the final multiply by t.
        const __m256 t = _mm256_div_ps(one, _mm256_fmadd_ps(_mm256_set1_ps(0.3275911f), az, one));
        __m256 p = _mm256_set1_ps(1.061405429f);
        p = _mm256_fmadd_ps(p, t, _mm256_set1_ps(-1.453152027f));
        p = _mm256_fmadd_ps(p, t, _mm256_set1_ps(1.421413741f));
        p = _mm256_fmadd_ps(p, t, _mm256_set1_ps(-0.284496736f));
        p = _mm256_fmadd_ps(p, t, _mm256_set1_ps(0.254829592f));
        p = _mm256_mul_ps(p, t);
        // For large |x| the exponent -z² reaches exp8's clamp, p·e becomes negligible and erf
        // approaches ±1, so GELU approaches x or 0.
        const __m256 e = exp8(_mm256_sub_ps(_mm256_setzero_ps(), _mm256_mul_ps(az, az)));
        __m256 erfAbs = _mm256_fnmadd_ps(p, e, one);
        // erfAbs is non-negative, so OR-ing in z's sign bit negates it exactly when z is negative.
        const __m256 erf = _mm256_or_ps(erfAbs, _mm256_and_ps(signMask, z));
        _mm256_storeu_ps(values + k, _mm256_mul_ps(_mm256_mul_ps(half, x), _mm256_add_ps(one, erf)));
    }
    // The tail uses std::erf, so these values can differ slightly from the vector lanes'
    // approximation.
    for (; k < count; ++k)
        values[k] = 0.5f * values[k] * (1.0f + std::erf(values[k] * 0.70710678118654752f));
}

} // namespace speech::avx2
