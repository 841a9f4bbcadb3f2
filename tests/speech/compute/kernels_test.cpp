// Matrix products, layer norm, GELU, softmax and one attention head against small references
// worked out by hand or by plain loops, on the vector kernels and on the portable ones.
#include "speech/attention.h"
#include "speech/cpu_features.h"
#include "speech/half.h"
#include "speech/layer_ops.h"
#include "speech/logit_filters.h"
#include "speech/matmul.h"
#include "speech/thread_pool.h"
#include "synthetic/synthetic_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <span>

using namespace speech;

namespace {

enum class Kernels { Best, Avx2, Portable };

// Every kernel family this processor runs: the best it has, the AVX2 ones, the portable loops.
class EveryKernel : public testing::TestWithParam<Kernels> {
protected:
    void SetUp() override
    {
        forcePortableKernels(GetParam() == Kernels::Portable);
        forceAvx2Kernels(GetParam() == Kernels::Avx2);
    }
    void TearDown() override
    {
        forcePortableKernels(false);
        forceAvx2Kernels(false);
    }
};

std::vector<float> randomValues(std::size_t count, std::uint32_t seed, float scale = 1.0f)
{
    std::mt19937 random(seed);
    std::normal_distribution<float> normal(0.0f, scale);
    std::vector<float> out(count);
    for (float &v : out)
        v = normal(random);
    return out;
}

struct StoredMatrix {
    std::vector<std::byte> bytes;
    std::vector<float> values; // what the stored values mean
    WeightMatrix view;
};

StoredMatrix storedMatrix(TensorType type, int rows, int cols, std::uint32_t seed)
{
    StoredMatrix m;
    const auto source = randomValues(std::size_t(rows) * cols, seed, 0.1f);
    m.bytes = synthetic::encodeValues(type, source);
    m.view = {type, rows, cols, std::size_t(storedBytes(type, cols)), m.bytes.data()};
    m.values.resize(source.size());
    for (int r = 0; r < rows; ++r) {
        weightRowsToFloat(m.view, r, r + 1, m.values.data() + std::size_t(r) * cols);
    }
    return m;
}

double relativeL2(const std::vector<float> &a, const std::vector<float> &b)
{
    double num = 0, den = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        num += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
        den += double(b[i]) * b[i];
    }
    return std::sqrt(num / den);
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Kernels, EveryKernel,
    testing::Values(Kernels::Best, Kernels::Avx2, Kernels::Portable),
    [](const testing::TestParamInfo<Kernels> &info) {
        return info.param == Kernels::Best ? "Best" : info.param == Kernels::Avx2 ? "Avx2" : "Portable";
    });

TEST(HalfPrecision, RoundTripsAndRoundsToNearestEven)
{
    EXPECT_EQ(halfToFloat(0x3c00), 1.0f);
    EXPECT_EQ(halfToFloat(0xc000), -2.0f);
    EXPECT_EQ(halfToFloat(0x0001), std::ldexp(1.0f, -24)); // smallest subnormal
    EXPECT_EQ(floatToHalf(65504.0f), 0x7bff);
    EXPECT_EQ(floatToHalf(1.0f + std::ldexp(1.0f, -11)), 0x3c00); // tie: stays even
    EXPECT_EQ(floatToHalf(1.0f + 3 * std::ldexp(1.0f, -11)), 0x3c02); // tie: rounds up to even
}

// Odd sizes on purpose: rows not a multiple of the 6-row tile, columns not of 16 (nor of the
// 8 rows packed at once), depth over one 256-value block (and, for f32 and f16, a last block
// not a multiple of 8), and a product added onto what the output held.
TEST_P(EveryKernel, MatrixProductsMatchPlainLoopsInEveryType)
{
    ThreadPool pool(3);
    const int m = 13, n = 37;
    struct Shape {
        TensorType type;
        int k;
    };
    for (const Shape shape :
        {Shape{TensorType::F32, 288}, Shape{TensorType::F16, 288}, Shape{TensorType::Q8_0, 288},
            Shape{TensorType::Q5_0, 288}, Shape{TensorType::Q5_1, 288}, Shape{TensorType::Q4_0, 288},
            Shape{TensorType::Q4_1, 288}, Shape{TensorType::F32, 300}, Shape{TensorType::F16, 300}}) {
        const TensorType type = shape.type;
        const int k = shape.k;
        SCOPED_TRACE(std::string(tensorTypeName(type)) + " depth " + std::to_string(k));
        const auto a = randomValues(std::size_t(m) * k, 7);
        const auto bias = randomValues(std::size_t(n), 8);
        const StoredMatrix w = storedMatrix(type, n, k, 9);
        std::vector<float> expected(std::size_t(m) * n);
        for (int i = 0; i < m; ++i)
            for (int j = 0; j < n; ++j) {
                double sum = 0.5 + bias[std::size_t(j)];
                for (int kk = 0; kk < k; ++kk)
                    sum += double(a[std::size_t(i) * k + kk]) * w.values[std::size_t(j) * k + kk];
                expected[std::size_t(i) * n + j] = float(sum);
            }
        std::vector<float> product(std::size_t(m) * n, 0.5f);
        matmul(pool, m, a.data(), k, w.view, product.data(), n, bias.data(), true);
        EXPECT_LT(relativeL2(product, expected), 1e-6);

        // Three vectors at once, as a decoding step with a short prompt does.
        std::vector<float> vectors(std::size_t(3) * n);
        matvec(pool, 3, a.data(), k, w.view, vectors.data(), n, bias.data());
        for (std::size_t i = 0; i < vectors.size(); ++i)
            EXPECT_NEAR(vectors[i] + 0.5f, expected[i], 1e-4) << i;
    }
}

// Several products in one loop, one of them added onto its output; widths that leave a tail
// past the 16-value steps (300) and row counts that are not a multiple of four.
TEST_P(EveryKernel, BatchedVectorProductsMatchPlainLoops)
{
    ThreadPool pool(4);
    const int k = 300, m = 2;
    const auto x = randomValues(std::size_t(m) * k, 11);
    const int rows[3] = {37, 5, 130};
    std::vector<StoredMatrix> weights;
    std::vector<std::vector<float>> outputs, biases;
    std::vector<MatvecProduct> products;
    for (int p = 0; p < 3; ++p) {
        weights.push_back(storedMatrix(TensorType::F16, rows[p], k, 20 + p));
        biases.push_back(randomValues(std::size_t(rows[p]), 30 + p));
        outputs.emplace_back(std::size_t(m) * rows[p], 0.25f);
    }
    for (int p = 0; p < 3; ++p)
        products.push_back(
            {weights[std::size_t(p)].view, x.data(), std::size_t(k), outputs[std::size_t(p)].data(),
                std::size_t(rows[p]), p == 1 ? nullptr : biases[std::size_t(p)].data(), p == 2});
    matvec(pool, m, products);
    for (int p = 0; p < 3; ++p)
        for (int v = 0; v < m; ++v)
            for (int r = 0; r < rows[p]; ++r) {
                double sum = (p == 2 ? 0.25 : 0.0) + (p == 1 ? 0.0 : biases[std::size_t(p)][std::size_t(r)]);
                for (int kk = 0; kk < k; ++kk)
                    sum += double(x[std::size_t(v) * k + kk])
                        * weights[std::size_t(p)].values[std::size_t(r) * k + kk];
                EXPECT_NEAR(outputs[std::size_t(p)][std::size_t(v) * rows[p] + r], sum, 1e-4)
                    << p << " " << r;
            }
}

// Several matrix products in one loop give what each gives alone, to the bit: a product's
// tasks differ (fewer per product in a batch) but every value is summed in the same order.
// Shapes that split differently: rows under and over one tile group, widths under one column
// block and over several, one product added onto its output.
TEST_P(EveryKernel, BatchedMatrixProductsMatchEachAlone)
{
    ThreadPool pool(3);
    struct Shape {
        int m, n, k;
        bool accumulate;
    };
    const Shape shapes[3] = {{13, 37, 288, false}, {100, 256, 64, true}, {5, 600, 32, false}};
    std::vector<StoredMatrix> weights;
    std::vector<std::vector<float>> inputs, biases, together, alone;
    std::vector<MatmulProduct> products;
    for (int p = 0; p < 3; ++p) {
        const Shape &s = shapes[p];
        weights.push_back(storedMatrix(TensorType::F16, s.n, s.k, 40 + p));
        inputs.push_back(randomValues(std::size_t(s.m) * s.k, 50 + p));
        biases.push_back(randomValues(std::size_t(s.n), 60 + p));
        together.emplace_back(std::size_t(s.m) * s.n, 0.25f);
        alone.emplace_back(std::size_t(s.m) * s.n, 0.25f);
    }
    for (int p = 0; p < 3; ++p) {
        const Shape &s = shapes[p];
        const auto i = std::size_t(p);
        products.push_back({s.m, inputs[i].data(), std::size_t(s.k), weights[i].view, together[i].data(),
            std::size_t(s.n), p == 1 ? nullptr : biases[i].data(), s.accumulate});
        matmul(pool, s.m, inputs[i].data(), std::size_t(s.k), weights[i].view, alone[i].data(),
            std::size_t(s.n), p == 1 ? nullptr : biases[i].data(), s.accumulate);
    }
    matmul(pool, products);
    for (std::size_t p = 0; p < 3; ++p)
        EXPECT_EQ(together[p], alone[p]) << p;
}

// A decoding step's log-softmax shift, top + log Σ exp(logit − top) in double, as std::exp
// gives it: forbidden ids and terms far under the top count as nothing, and a length that is
// not a multiple of the vector width keeps its tail.
TEST_P(EveryKernel, LogSoftmaxShiftMatchesStdExp)
{
    std::vector<float> logits = randomValues(1003, 70, 6.0f);
    logits[5] = -std::numeric_limits<float>::infinity();
    logits[17] = -900.0f; // e^-900 is below every double
    for (const std::size_t count : {logits.size(), std::size_t(5)}) {
        const std::span<const float> some(logits.data() + logits.size() - count, count);
        const LogitSummary summary = summarize(some);
        const float top = *std::max_element(some.begin(), some.end());
        ASSERT_EQ(summary.top, top);
        double sum = 0;
        for (const float v : some)
            sum += std::exp(double(v) - top);
        EXPECT_NEAR(summary.shift, double(top) + std::log(sum), 1e-13) << count;
    }
}

TEST_P(EveryKernel, GeluFollowsTheErrorFunction)
{
    // 0.5·x·(1 + erf(x/√2)) at a few points.
    std::vector<float> x{-3.0f, -1.0f, -0.5f, 0.0f, 0.5f, 1.0f, 2.0f, 3.0f, 10.0f};
    const std::vector<float> expected{-0.00404969f, -0.15865525f, -0.15426877f, 0.0f, 0.34573123f,
        0.84134475f, 1.95449974f, 2.99595031f, 10.0f};
    gelu(x.data(), x.size());
    for (std::size_t i = 0; i < x.size(); ++i)
        EXPECT_NEAR(x[i], expected[i], 2e-6) << i;
}

TEST_P(EveryKernel, SoftmaxAndLogSumExp)
{
    std::vector<float> x{1.0f, 2.0f, 3.0f, 1000.0f - 997.0f, 1.0f, 2.0f, 3.0f, 0.0f, -1.0f};
    x.resize(3);
    softmax(x.data(), 3);
    EXPECT_NEAR(x[0], 0.09003057f, 1e-6);
    EXPECT_NEAR(x[1], 0.24472847f, 1e-6);
    EXPECT_NEAR(x[2], 0.66524096f, 1e-6);
    // Large values do not overflow: only differences matter.
    std::vector<float> big{1000.0f, 1001.0f, 1002.0f, 1000.0f, 1001.0f, 1002.0f, 1000.0f, 1001.0f, 1002.0f};
    softmax(big.data(), int(big.size()));
    EXPECT_NEAR(big[2], 0.66524096f / 3, 1e-6);
    const float values[3] = {1.0f, 2.0f, 3.0f};
    EXPECT_NEAR(logSumExp(values, 3), 3.40760596f, 1e-6);
}

TEST(LayerNorm, NormalisesThenScalesAndShifts)
{
    const float in[4] = {1, 2, 3, 4};
    const float gain[4] = {1, 1, 2, 1}, bias[4] = {0, 0, 0, 1};
    float out[4];
    layerNorm(in, out, 1, 4, 4, gain, bias);
    // mean 2.5, variance 1.25: (x − 2.5)/√(1.25 + 1e-5)
    const float s = 1.0f / std::sqrt(1.25f + 1e-5f);
    EXPECT_NEAR(out[0], -1.5f * s, 1e-6);
    EXPECT_NEAR(out[1], -0.5f * s, 1e-6);
    EXPECT_NEAR(out[2], 2 * 0.5f * s, 1e-6);
    EXPECT_NEAR(out[3], 1.5f * s + 1, 1e-6);
}

// One head of width 2, two queries, three keys: worked out by hand.
TEST_P(EveryKernel, OneAttentionHeadByHand)
{
    ThreadPool pool(2);
    const float q[2 * 2] = {1, 0, 0, 2};
    const float k[3 * 2] = {1, 0, 0, 1, 1, 1};
    const float v[3 * 2] = {1, 2, 3, 4, 5, 6};
    const AttentionShape shape{1, 2, false, 0};
    // Query 0: scores (1, 0, 1)/√2; query 1: (0, 2, 2)/√2.
    const auto expected = [&](float s0, float s1, float s2, int c) {
        const double e0 = std::exp(s0 / std::sqrt(2.0)), e1 = std::exp(s1 / std::sqrt(2.0)),
                     e2 = std::exp(s2 / std::sqrt(2.0));
        return float((e0 * v[c] + e1 * v[2 + c] + e2 * v[4 + c]) / (e0 + e1 + e2));
    };
    for (const bool few : {true, false}) {
        float out[2 * 2] = {};
        const AttentionRows qs{q, 2, 2}, ks{k, 2, 3}, vs{v, 2, 3};
        if (few)
            attendFew(pool, shape, qs, ks, vs, out, 2);
        else
            attendMany(pool, shape, qs, ks, vs, out, 2);
        EXPECT_NEAR(out[0], expected(1, 0, 1, 0), 1e-5);
        EXPECT_NEAR(out[1], expected(1, 0, 1, 1), 1e-5);
        EXPECT_NEAR(out[2], expected(0, 2, 2, 0), 1e-5);
        EXPECT_NEAR(out[3], expected(0, 2, 2, 1), 1e-5);

        // Causal, the queries at positions 0 and 1: the first sees key 0 only (its value),
        // the second keys 0 and 1.
        const AttentionShape causal{1, 2, true, 0};
        if (few)
            attendFew(pool, causal, qs, ks, vs, out, 2);
        else
            attendMany(pool, causal, qs, ks, vs, out, 2);
        EXPECT_NEAR(out[0], 1.0f, 1e-6);
        EXPECT_NEAR(out[1], 2.0f, 1e-6);
        const double e0 = 1.0, e1 = std::exp(2 / std::sqrt(2.0));
        EXPECT_NEAR(out[2], float((e0 * 1 + e1 * 3) / (e0 + e1)), 1e-5);
    }
}

// Heads of the published width (64) over many keys, as a decoding step attends to 1500 audio
// positions: the keys are split into runs whose partial sums are merged. Against a plain
// softmax in double precision, causal (queries at positions 690 and 691) and not, for both
// attention paths, with the keys and values as f32 rows (heads side by side) and as the f16
// cross-attention cache holds them (each head's rows together).
TEST_P(EveryKernel, AttentionOverManyKeysMatchesPlainSoftmax)
{
    ThreadPool pool(4);
    const int heads = 3, d = 64, keys = 692, queries = 2, width = heads * d;
    const auto q = randomValues(std::size_t(queries) * width, 41, 0.5f);
    auto k = randomValues(std::size_t(keys) * width, 42, 0.5f);
    auto v = randomValues(std::size_t(keys) * width, 43);
    for (const bool half : {false, true}) {
        std::vector<std::uint16_t> halfKeys(k.size()), halfValues(v.size());
        if (half) {
            // The reference then sees exactly the stored values.
            for (std::size_t i = 0; i < k.size(); ++i) {
                k[i] = halfToFloat(floatToHalf(k[i]));
                v[i] = halfToFloat(floatToHalf(v[i]));
            }
            for (int j = 0; j < keys; ++j)
                for (int h = 0; h < heads; ++h)
                    for (int c = 0; c < d; ++c) {
                        const std::size_t from = std::size_t(j) * width + h * d + c;
                        const std::size_t to = (std::size_t(h) * keys + j) * d + c;
                        halfKeys[to] = floatToHalf(k[from]);
                        halfValues[to] = floatToHalf(v[from]);
                    }
        }
        const AttentionRows keyRows = half
            ? AttentionRows{nullptr, std::size_t(d), keys, std::size_t(keys) * d, halfKeys.data()}
            : AttentionRows{k.data(), std::size_t(width), keys};
        const AttentionRows valueRows = half
            ? AttentionRows{nullptr, std::size_t(d), keys, std::size_t(keys) * d, halfValues.data()}
            : AttentionRows{v.data(), std::size_t(width), keys};
        for (const bool causal : {false, true})
            for (const bool few : {true, false}) {
                SCOPED_TRACE(testing::Message()
                    << (half ? "f16 " : "f32 ") << (causal ? "causal " : "all keys ")
                    << (few ? "few" : "many"));
                const AttentionShape shape{heads, d, causal, keys - queries};
                std::vector<float> out(std::size_t(queries) * width), expected(out.size());
                const AttentionRows queryRows{q.data(), std::size_t(width), queries};
                if (few)
                    attendFew(pool, shape, queryRows, keyRows, valueRows, out.data(), width);
                else
                    attendMany(pool, shape, queryRows, keyRows, valueRows, out.data(), width);
                for (int i = 0; i < queries; ++i)
                    for (int h = 0; h < heads; ++h) {
                        const int visible = causal ? keys - queries + i + 1 : keys;
                        std::vector<double> weights(static_cast<std::size_t>(visible));
                        double top = -1e300, total = 0;
                        for (int j = 0; j < visible; ++j) {
                            double dot = 0;
                            for (int c = 0; c < d; ++c)
                                dot += double(q[std::size_t(i) * width + h * d + c])
                                    * k[std::size_t(j) * width + h * d + c];
                            weights[std::size_t(j)] = dot / std::sqrt(double(d));
                            top = std::max(top, weights[std::size_t(j)]);
                        }
                        for (double &w : weights)
                            total += (w = std::exp(w - top));
                        for (int c = 0; c < d; ++c) {
                            double sum = 0;
                            for (int j = 0; j < visible; ++j)
                                sum += weights[std::size_t(j)] * v[std::size_t(j) * width + h * d + c];
                            expected[std::size_t(i) * width + h * d + c] = float(sum / total);
                        }
                    }
                EXPECT_LT(relativeL2(out, expected), 1e-5);
            }
    }
}

TEST(ThreadPool, RunsEveryTaskOnceOverManyLoops)
{
    ThreadPool pool(4);
    std::vector<std::atomic<int>> hits(97);
    for (int loop = 0; loop < 2000; ++loop)
        pool.run(1 + loop % 97, [&](int i) { hits[std::size_t(i)].fetch_add(1); });
    int total = 0;
    for (auto &h : hits)
        total += h.load();
    int expected = 0;
    for (int loop = 0; loop < 2000; ++loop)
        expected += 1 + loop % 97;
    EXPECT_EQ(total, expected);
    EXPECT_EQ(hits[96].load(), 2000 / 97);
}
