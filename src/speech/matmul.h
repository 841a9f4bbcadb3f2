#pragma once

#include "speech/weight_matrix.h"

#include <cstddef>
#include <span>

namespace speech {

class ThreadPool;

// C = A · Wᵀ (+ bias): A is m rows of W.cols floats (row stride lda), C is m rows of W.rows
// floats (row stride ldc). W stays in its stored type; blocks of it are widened to floats as
// the product goes. With `accumulate`, the product is added to what C holds.
// The large products of the encoder: split over the pool's threads.
void matmul(ThreadPool &pool, int m, const float *a, std::size_t lda, const WeightMatrix &w, float *c,
    std::size_t ldc, const float *bias = nullptr, bool accumulate = false);
// One product of a batch of matmul(): C (+)= A · Wᵀ (+ bias) for m rows, as above.
struct MatmulProduct {
    int m = 0;
    const float *a = nullptr;
    std::size_t lda = 0;
    WeightMatrix w;
    float *c = nullptr;
    std::size_t ldc = 0;
    const float *bias = nullptr;
    bool accumulate = false;
};

// Independent products (a layer's queries, keys and values) in one parallel loop: the threads
// meet once for all of them, and the last tasks of one run beside the first of the next.
void matmul(ThreadPool &pool, std::span<const MatmulProduct> products);

// The same on the calling thread alone, for products that are one task of a parallel loop.
void matmulSerial(int m, const float *a, std::size_t lda, const WeightMatrix &w, float *c, std::size_t ldc,
    const float *bias = nullptr, bool accumulate = false);

// y = W · x (+ bias) for a few vectors at once (m ≤ 8 is what it is made for): the decoder's
// per-token products, which read each weight row once for all m vectors. x holds m vectors of
// W.cols floats (stride ldx), y m vectors of W.rows floats (stride ldy).
void matvec(ThreadPool &pool, int m, const float *x, std::size_t ldx, const WeightMatrix &w, float *y,
    std::size_t ldy, const float *bias = nullptr);

// One product of a batch of matvec(): with `accumulate`, y += W · x (+ bias).
struct MatvecProduct {
    WeightMatrix w;
    const float *x = nullptr;
    std::size_t ldx = 0;
    float *y = nullptr;
    std::size_t ldy = 0;
    const float *bias = nullptr;
    bool accumulate = false;
};

// Independent products (the query, key and value of one layer) in one parallel loop: their
// rows are shared out together, so the threads meet once for all of them.
void matvec(ThreadPool &pool, int m, std::span<const MatvecProduct> products);

// Rows [r0, r1) of W as floats, row after row (for embedding look-ups).
void weightRowsToFloat(const WeightMatrix &w, int r0, int r1, float *out);

} // namespace speech
