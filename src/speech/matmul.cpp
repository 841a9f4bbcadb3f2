/*
 * Multiplies activations by weight matrices stored as f32, f16 or quantised rows: C = A · Wᵀ (+
 * bias), where each weight row gives one output column. matmul splits large products into tasks
 * over column and row ranges. Each task packs blocks of W into panels and runs the AVX-512 or AVX2
 * register tile over them, or a scalar loop without AVX2. matvec serves a few vectors at a time:
 * it splits weight rows among tasks and reads each row once for all vectors. Thread-local buffers
 * hold each worker's packed weights and widened rows.
 */
#include "speech/matmul.h"

#include "speech/cpu_features.h"
#include "speech/dequantize.h"
#include "speech/kernels_avx2.h"
#include "speech/kernels_avx512.h"
#include "speech/thread_pool.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace speech {

namespace {

// Rows of A per register tile, matching the six accumulator rows of both kernels.
constexpr int tileRows = 6;
// Together with columnBlock, this bounds a packed block at 64 × 256 floats (64 kB), a buffer
// reused by each thread.
constexpr int depthBlock = 256; // a multiple of the 32-value quant blocks
constexpr int columnBlock = 64; // four 16-column panels share one packed block

// Widens `count` values of one row, starting at column k0, into out. Here k0 is zero or a multiple
// of depthBlock.
void rowSegmentToFloat(const WeightMatrix &w, int row, int k0, int count, float *out)
{
    const std::byte *start = w.row(row) + storedBytes(w.type, k0);
    if (w.type == TensorType::F16 && hasAvx2Kernels())
        avx2::halfToFloat(reinterpret_cast<const std::uint8_t *>(start), count, out);
    else
        dequantize(w.type, start, out, count);
}

// Packs columns [n0, n0 + nc) and depth [k0, k0 + kc) of Wᵀ as panels `tileCols` wide, zero
// past the last row of W.
void packBlock(
    const WeightMatrix &w, int n0, int nc, int k0, int kc, float *packed, float *rowBuffer, int tileCols)
{
    // Panels are laid out column-interleaved: value k of column j is at panel + k·tileCols + j %
    // tileCols. Example: nc = 40 with tileCols = 16 gives three panels, the last with 8 real
    // columns and 8 zeroed ones.
    const int panels = (nc + tileCols - 1) / tileCols;
    // Only a last panel narrower than the tile has columns that no row fills.
    if (nc % tileCols != 0)
        std::memset(
            packed + std::size_t(panels - 1) * tileCols * kc, 0, sizeof(float) * std::size_t(tileCols) * kc);
    const auto panelOf
        = [&](int j) { return packed + std::size_t(j / tileCols) * tileCols * kc + (j % tileCols); };
    int j = 0;
    if (hasAvx2Kernels() && (w.type == TensorType::F16 || w.type == TensorType::F32)) {
        // Eight rows at a time, transposed in registers (tileCols is a multiple of 8).
        const bool half = w.type == TensorType::F16;
        // The 8×8 kernel covers depth in whole groups of 8. The last kc − whole values of each of
        // the eight rows are widened and scattered one by one. Example: k = 1500 leaves kc = 220
        // in the last depth block, so whole = 216 and 4 values are left.
        const int whole = kc / 8 * 8;
        for (; j + 8 <= nc; j += 8) {
            float *panel = panelOf(j);
            const auto *rows
                = reinterpret_cast<const std::uint8_t *>(w.row(n0 + j) + storedBytes(w.type, k0));
            // Each call moves depth k..k+8 of the eight rows into eight consecutive depth steps of
            // the panel.
            for (int k = 0; k < whole; k += 8)
                avx2::packTransposed8x8(rows + storedBytes(w.type, k), w.rowStride, half,
                    panel + std::size_t(k) * tileCols, tileCols);
            for (int i = 0; i < 8 && whole < kc; ++i) {
                rowSegmentToFloat(w, n0 + j + i, k0 + whole, kc - whole, rowBuffer);
                for (int k = whole; k < kc; ++k)
                    panel[std::size_t(k) * tileCols + i] = rowBuffer[k - whole];
            }
        }
    }
    // This loop handles columns left when nc is not a multiple of 8. It also handles every column
    // when the type or processor rules out the 8×8 kernel. Each row is widened and written down
    // one panel column with a stride of tileCols.
    for (; j < nc; ++j) {
        rowSegmentToFloat(w, n0 + j, k0, kc, rowBuffer);
        float *panel = panelOf(j);
        for (int k = 0; k < kc; ++k)
            panel[std::size_t(k) * tileCols] = rowBuffer[k];
    }
}

// Called after all depth blocks, so each element gets the bias once rather than once per block.
void addBias(int m0, int m1, int n0, int n1, const float *bias, float *c, std::size_t ldc)
{
    for (int i = m0; i < m1; ++i)
        for (int j = n0; j < n1; ++j)
            c[std::size_t(i) * ldc + j] += bias[j];
}

// Rows [m0, m1) × columns [n0, n1) of C with the AVX-512 tile (32 columns) where the processor
// has it, else the AVX2 one (16).
void productBlock(int m0, int m1, int n0, int n1, const float *a, std::size_t lda, const WeightMatrix &w,
    float *c, std::size_t ldc, const float *bias, bool accumulate)
{
    const int k = w.cols;
    // The tile width also fixes the packing layout, so packBlock and the kernel are given the same
    // tileCols.
    const bool wide = hasAvx512Kernels();
    const int tileCols = wide ? 32 : 16;
    // Per thread, so concurrent tasks never share a packed buffer. They are sized for the largest
    // block, and later calls keep the allocation.
    thread_local std::vector<float> packed, rowBuffer;
    packed.resize(std::size_t(columnBlock) * depthBlock);
    rowBuffer.resize(depthBlock);
    for (int nb = n0; nb < n1; nb += columnBlock) {
        const int nc = std::min(columnBlock, n1 - nb);
        for (int kb = 0; kb < k; kb += depthBlock) {
            const int kc = std::min(depthBlock, k - kb);
            packBlock(w, nb, nc, kb, kc, packed.data(), rowBuffer.data(), tileCols);
            // The first depth block overwrites C unless the caller asked to accumulate. Each later
            // block adds to what the earlier ones stored; with k = 512, block 0 stores and block
            // 256 adds.
            const bool add = accumulate || kb > 0;
            for (int i = m0; i < m1; i += tileRows) {
                const int mr = std::min(tileRows, m1 - i);
                // A 64-column block is four AVX2 panels or two AVX-512 panels. nr falls below the
                // tile width only in the last panel of a narrower block.
                for (int p = 0; p * tileCols < nc; ++p) {
                    const int nr = std::min(tileCols, nc - p * tileCols);
                    const float *panel = packed.data() + std::size_t(p) * tileCols * kc;
                    float *out = c + std::size_t(i) * ldc + nb + p * tileCols;
                    const float *rows = a + std::size_t(i) * lda + kb;
                    if (wide)
                        avx512::gemmTile6x32(mr, nr, kc, rows, lda, panel, out, ldc, add);
                    else
                        avx2::gemmTile6x16(mr, nr, kc, rows, lda, panel, out, ldc, add);
                }
            }
        }
    }
    if (bias)
        addBias(m0, m1, n0, n1, bias, c, ldc);
}

// Widens each weight row once for all rows of A, and folds accumulate and bias into the single
// store.
void portableBlock(int m0, int m1, int n0, int n1, const float *a, std::size_t lda, const WeightMatrix &w,
    float *c, std::size_t ldc, const float *bias, bool accumulate)
{
    std::vector<float> row(std::size_t(w.cols));
    for (int j = n0; j < n1; ++j) {
        dequantize(w.type, w.row(j), row.data(), w.cols);
        for (int i = m0; i < m1; ++i) {
            const float *x = a + std::size_t(i) * lda;
            float sum = 0;
            for (int kk = 0; kk < w.cols; ++kk)
                sum += x[kk] * row[std::size_t(kk)];
            float &out = c[std::size_t(i) * ldc + j];
            out = (accumulate ? out : 0.0f) + sum + (bias ? bias[j] : 0.0f);
        }
    }
}

void block(int m0, int m1, int n0, int n1, const float *a, std::size_t lda, const WeightMatrix &w, float *c,
    std::size_t ldc, const float *bias, bool accumulate)
{
    // Empty ranges return without touching C, bias included.
    if (m0 >= m1 || n0 >= n1)
        return;
    if (hasAvx2Kernels())
        productBlock(m0, m1, n0, n1, a, lda, w, c, ldc, bias, accumulate);
    else
        portableBlock(m0, m1, n0, n1, a, lda, w, c, ldc, bias, accumulate);
}

float plainDot(const float *a, const float *b, int count)
{
    if (hasAvx2Kernels())
        return avx2::dot(a, b, count);
    float sum = 0;
    for (int k = 0; k < count; ++k)
        sum += a[k] * b[k];
    return sum;
}

// buffer must hold w.cols floats. It is used only for types other than f32, and for f16 when AVX2
// is absent.
float rowDot(const WeightMatrix &w, int r, const float *x, float *buffer)
{
    if (w.type == TensorType::F32)
        return plainDot(reinterpret_cast<const float *>(w.row(r)), x, w.cols);
    if (w.type == TensorType::F16 && hasAvx2Kernels())
        return avx2::dotHalf(reinterpret_cast<const std::uint8_t *>(w.row(r)), x, w.cols);
    dequantize(w.type, w.row(r), buffer, w.cols);
    return plainDot(buffer, x, w.cols);
}

} // namespace

void matmulSerial(int m, const float *a, std::size_t lda, const WeightMatrix &w, float *c, std::size_t ldc,
    const float *bias, bool accumulate)
{
    // All output columns: w.rows is the number of columns of C.
    block(0, m, 0, w.rows, a, lda, w, c, ldc, bias, accumulate);
}

void matmul(ThreadPool &pool, std::span<const MatmulProduct> products)
{
    // Enough tasks to keep every thread busy to the end: narrower column blocks first (each
    // packs its own weights), then rows split in multiples of the tile (each split packs the
    // same weights again). The products of a batch share that out.
    const int count = int(products.size());
    if (count == 0)
        return;
    // Tasks wanted per product, about four per thread in all. Example: 8 threads and 2 products
    // give 16 each.
    const int wanted = (4 * pool.threads() + count - 1) / count;
    struct Split {
        int columns = 0, columnTasks = 0, rowsPerTask = 0, firstTask = 0;
    };
    std::vector<Split> splits(std::size_t(count) + 1);
    for (int i = 0; i < count; ++i) {
        const MatmulProduct &p = products[std::size_t(i)];
        Split &split = splits[std::size_t(i)];
        const int n = p.w.rows;
        // Halves the column block to 32 when 64-wide blocks would give fewer tasks than wanted.
        // Example: n = 512 with wanted = 16 gives 8 blocks, fewer than 16, so 32-column blocks and
        // 16 column tasks.
        split.columns = (n + columnBlock - 1) / columnBlock >= wanted ? columnBlock : columnBlock / 2;
        split.columnTasks = (n + split.columns - 1) / split.columns;
        // Row splits make up the tasks still missing, capped at one split per 48 rows of A
        // (rounded up). Example: m = 1500 with 8 column tasks and wanted = 32 gives 4 splits of
        // 375 rows, rounded up to 378 and giving 4 row tasks.
        const int rowSplits = std::clamp(
            (wanted + split.columnTasks - 1) / split.columnTasks, 1, std::max(1, (p.m + 47) / 48));
        const int rowsPerTask = (p.m + rowSplits - 1) / rowSplits;
        split.rowsPerTask = std::max(tileRows, (rowsPerTask + tileRows - 1) / tileRows * tileRows);
        const int rowTasks = (p.m + split.rowsPerTask - 1) / split.rowsPerTask;
        // firstTask is a running prefix sum, and the extra entry at count holds the total number
        // of tasks.
        splits[std::size_t(i) + 1].firstTask = split.firstTask + split.columnTasks * rowTasks;
    }
    pool.run(splits[std::size_t(count)].firstTask, [&](int task) {
        int i = 0;
        // A linear search for the product that owns this task index.
        while (task >= splits[std::size_t(i) + 1].firstTask)
            ++i;
        const MatmulProduct &p = products[std::size_t(i)];
        const Split &split = splits[std::size_t(i)];
        const int local = task - split.firstTask;
        // Column blocks vary fastest, so consecutive tasks of a product cover the same rows of A
        // with different weights.
        const int cb = local % split.columnTasks, rb = local / split.columnTasks;
        const int m0 = rb * split.rowsPerTask, m1 = std::min(p.m, m0 + split.rowsPerTask);
        const int n0 = cb * split.columns, n1 = std::min(p.w.rows, n0 + split.columns);
        block(m0, m1, n0, n1, p.a, p.lda, p.w, p.c, p.ldc, p.bias, p.accumulate);
    });
}

void matmul(ThreadPool &pool, int m, const float *a, std::size_t lda, const WeightMatrix &w, float *c,
    std::size_t ldc, const float *bias, bool accumulate)
{
    const MatmulProduct product{m, a, lda, w, c, ldc, bias, accumulate};
    // A single product goes through the same task splitting as a batch.
    matmul(pool, std::span(&product, 1));
}

namespace {

// Rows [r0, r1) of one product for m vectors.
void matvecRows(int m, const MatvecProduct &p, int r0, int r1, std::vector<float> &buffer)
{
    const WeightMatrix &w = p.w;
    const auto store = [&](int v, int r, float value) {
        float &out = p.y[std::size_t(v) * p.ldy + r];
        value += p.bias ? p.bias[r] : 0.0f;
        out = p.accumulate ? out + value : value;
    };
    int r = r0;
    if (w.type == TensorType::F16 && hasAvx2Kernels()) {
        // Four rows at a time, fetching about 16 kB ahead within this task's rows; for several
        // vectors the rows are read again from the cache.
        const int ahead = std::clamp(int(16384 / w.rowStride) / 4 * 4, 4, 16);
        for (; r + 4 <= r1; r += 4)
            for (int v = 0; v < m; ++v) {
                float sums[4];
                const auto *rows = reinterpret_cast<const std::uint8_t *>(w.row(r));
                // Only the first vector prefetches, since later vectors read the same rows. It
                // stops while the rows to fetch would pass this task's end.
                const bool fetch = v == 0 && r + ahead + 4 <= r1;
                avx2::dotHalfRows4(rows, w.rowStride, p.x + std::size_t(v) * p.ldx, w.cols, sums,
                    fetch ? rows + std::size_t(ahead) * w.rowStride : nullptr);
                for (int i = 0; i < 4; ++i)
                    store(v, r + i, sums[i]);
            }
    }
    // This loop takes the rows left after the four-row loop, or every row when that loop did not
    // run. widen marks the types that neither plainDot nor the AVX2 f16 dot can read directly.
    const bool widen = w.type != TensorType::F32 && (w.type != TensorType::F16 || !hasAvx2Kernels());
    for (; r < r1; ++r) {
        // With a single vector, rowDot widens into the same buffer anyway, so widening once up
        // front only saves work when m > 1.
        if (widen && m > 1) {
            // Widen the row once for all vectors.
            dequantize(w.type, w.row(r), buffer.data(), w.cols);
            for (int v = 0; v < m; ++v)
                store(v, r, plainDot(buffer.data(), p.x + std::size_t(v) * p.ldx, w.cols));
            continue;
        }
        for (int v = 0; v < m; ++v)
            store(v, r, rowDot(w, r, p.x + std::size_t(v) * p.ldx, buffer.data()));
    }
}

} // namespace

void matvec(ThreadPool &pool, int m, std::span<const MatvecProduct> products)
{
    int total = 0;
    for (const MatvecProduct &p : products)
        total += p.w.rows;
    // Chunks of rows large enough to amortise the hand-off, small enough to balance; a multiple
    // of the four-row kernel.
    const int rowsPerTask = (std::max(16, total / (8 * pool.threads())) + 3) / 4 * 4;
    // Task offsets live in a fixed array of nine entries. Products past the eighth are handled by
    // a recursive call after this run.
    constexpr int mostProducts = 8;
    int firstTask[mostProducts + 1] = {};
    const int count = int(std::min<std::size_t>(products.size(), mostProducts));
    for (int i = 0; i < count; ++i)
        firstTask[i + 1] = firstTask[i] + (products[std::size_t(i)].w.rows + rowsPerTask - 1) / rowsPerTask;
    pool.run(firstTask[count], [&](int task) {
        thread_local std::vector<float> buffer;
        int i = 0;
        while (task >= firstTask[i + 1])
            ++i;
        const MatvecProduct &p = products[std::size_t(i)];
        // Sized to this product's columns, since rowDot and the widening path each need a whole
        // row.
        buffer.resize(std::size_t(p.w.cols));
        const int r0 = (task - firstTask[i]) * rowsPerTask;
        matvecRows(m, p, r0, std::min(p.w.rows, r0 + rowsPerTask), buffer);
    });
    if (products.size() > mostProducts)
        matvec(pool, m, products.subspan(mostProducts));
}

void matvec(ThreadPool &pool, int m, const float *x, std::size_t ldx, const WeightMatrix &w, float *y,
    std::size_t ldy, const float *bias)
{
    const MatvecProduct product{w, x, ldx, y, ldy, bias};
    matvec(pool, m, std::span(&product, 1));
}

void weightRowsToFloat(const WeightMatrix &w, int r0, int r1, float *out)
{
    // Rows r0..r1 are widened into consecutive runs of w.cols floats, so out needs (r1 −
    // r0)·w.cols of them.
    for (int r = r0; r < r1; ++r)
        rowSegmentToFloat(w, r, 0, w.cols, out + std::size_t(r - r0) * w.cols);
}

} // namespace speech
