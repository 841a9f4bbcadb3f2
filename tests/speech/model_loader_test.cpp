/*
 * Tests the model loader against synthetic models built in memory or on disk by the synthetic
 * module. A parameterised test writes a small model for each tensor type, loads it, and checks the
 * header, mel filters, tensor count, stored types, 64-byte alignment and dequantised values
 * against the recipe, within a per-type quantisation tolerance. Other tests check that each layer
 * struct points at the same tensors that find returns, and that a file on disk splits exactly into
 * header, filters, vocabulary, tensor headers and weights. Missing files, directories and pipes
 * with no writer must give CannotOpen.
 */
#include "speech/dequantize.h"
#include "speech/model_loader.h"
#include "synthetic/synthetic_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace speech;
using speech::synthetic::ModelRecipe;

namespace {

// Dequantises one row at a time; row r lands at offset r*ne[0] of the flat output, so the result
// is in element order.
std::vector<float> valuesOf(const Tensor &t)
{
    std::vector<float> out(std::size_t(t.elements()));
    for (std::int64_t r = 0; r < t.rows(); ++r)
        dequantize(t.type, t.row(r), out.data() + r * t.ne[0], t.ne[0]);
    return out;
}

// Largest error a stored value may have against its source: one quantisation step of the
// block's range (f16 keeps about 11 bits).
double tolerance(TensorType type, const std::vector<float> &source, std::size_t index)
{
    // Quantised types keep one scale per block of 32 values, so the bounds come from the source
    // block that holds the index. For example, index 37 gives start 32 and scans elements 32 to
    // 63, clipped at the end of the data.
    const std::size_t start = index / 32 * 32;
    float lo = source[index], hi = source[index], amax = 0;
    for (std::size_t j = start; j < start + 32 && j < source.size(); ++j) {
        lo = std::min(lo, source[j]);
        hi = std::max(hi, source[j]);
        amax = std::max(amax, std::fabs(source[j]));
    }
    switch (type) {
    case TensorType::F32:
        // F32 is stored as is, so the value must match exactly.
        return 0;
    case TensorType::F16:
        // F16 keeps about 11 significant bits, so the error is relative to the value itself.
        return std::fabs(source[index]) / 1024 + 1e-7;
    case TensorType::Q8_0:
        // Rounding to a step of amax/127 is off by at most half a step; 0.57 leaves room for the
        // step itself being stored as f16.
        return amax / 127 * 0.57 + 1e-6;
    case TensorType::Q4_0:
        return amax / 8 * 1.01 + 1e-6;
    case TensorType::Q5_0:
        return amax / 16 * 1.01 + 1e-6;
    case TensorType::Q4_1:
        // The _1 types store a step and a minimum, both as f16; the 2e-3*|lo| term covers the
        // rounding of that stored minimum.
        return (hi - lo) / 15 * 0.51 + 2e-3 * std::fabs(lo) + 1e-6;
    case TensorType::Q5_1:
        return (hi - lo) / 31 * 0.51 + 2e-3 * std::fabs(lo) + 1e-6;
    }
    return 0;
}

// Runs once for each TensorType given to INSTANTIATE_TEST_SUITE_P below.
class LoadEveryType : public testing::TestWithParam<TensorType> { };

} // namespace

TEST_P(LoadEveryType, GivesTheWrittenValuesBack)
{
    ModelRecipe recipe;
    recipe.matrixType = GetParam();
    recipe.nAudioLayer = 2;
    recipe.nTextLayer = 2;
    recipe.seed = 7;
    const std::vector<std::byte> bytes = synthetic::modelBytes(recipe);
    const LoadResult loaded = loadModelFromBytes(bytes);
    ASSERT_TRUE(loaded) << loaded.error.message;
    const Model &m = *loaded.model;

    EXPECT_EQ(m.hparams(), synthetic::hyperParameters(recipe));
    EXPECT_EQ(m.melFilters().nMel, 80);
    EXPECT_EQ(m.melFilters().nFft, 201);
    EXPECT_EQ(m.melFilters().data, synthetic::slaneyMelFilters(80));
    // Seven fixed encoder tensors (positional embedding, two convolutions with biases, final norm
    // weight and bias), four fixed decoder tensors, then 15 per audio layer and 24 per text layer:
    // 7 + 30 + 4 + 48 = 89.
    EXPECT_EQ(m.tensors().size(), std::size_t(7 + 15 * 2 + 4 + 24 * 2));
    EXPECT_EQ(m.matrixType(), GetParam());

    for (const char *name : {"encoder.positional_embedding", "encoder.conv1.weight", "encoder.conv2.bias",
             "encoder.blocks.1.attn.key.weight", "encoder.blocks.0.mlp.0.weight", "encoder.ln_post.weight",
             "decoder.token_embedding.weight", "decoder.blocks.1.cross_attn.value.bias",
             "decoder.blocks.0.mlp.2.weight", "decoder.ln.bias"}) {
        SCOPED_TRACE(name);
        const Tensor *t = m.find(name);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->type, synthetic::storedType(recipe, name));
        // Tensor data must start on a 64-byte boundary.
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(t->data) % 64, 0u);
        const std::vector<float> got = valuesOf(*t);
        const std::vector<float> want = synthetic::weights(recipe, name);
        ASSERT_EQ(want.size(), got.size());
        // The single-element accessor must agree with the whole-tensor one.
        EXPECT_EQ(want[5], synthetic::weight(recipe, name, 5));
        // Checks elements 0, 7, 14 and so on, each within the tolerance of its own 32-value block.
        for (std::size_t i = 0; i < got.size(); i += 7)
            ASSERT_NEAR(got[i], want[i], tolerance(t->type, want, i)) << "element " << i;
    }
}

// Each instance is named after its tensor type, for example F16 or Q5_1.
INSTANTIATE_TEST_SUITE_P(Types, LoadEveryType,
    testing::Values(TensorType::F32, TensorType::F16, TensorType::Q8_0, TensorType::Q5_0, TensorType::Q5_1,
        TensorType::Q4_0, TensorType::Q4_1),
    [](const testing::TestParamInfo<TensorType> &info) { return std::string(tensorTypeName(info.param)); });

// The layer structs must hold the same Tensor pointers that find returns, and a block index past
// nTextLayer must not be found.
TEST(ModelLoader, TiesEveryLayerToItsTensors)
{
    ModelRecipe recipe;
    recipe.nAudioLayer = 3;
    recipe.nTextLayer = 2;
    const LoadResult loaded = loadModelFromBytes(synthetic::modelBytes(recipe));
    ASSERT_TRUE(loaded) << loaded.error.message;
    const Model &m = *loaded.model;
    ASSERT_EQ(m.encoder().layers.size(), 3u);
    ASSERT_EQ(m.decoder().layers.size(), 2u);
    EXPECT_EQ(m.encoder().layers[2].attn.keyWeight, m.find("encoder.blocks.2.attn.key.weight"));
    EXPECT_EQ(m.encoder().layers[0].mlp.fc2Bias, m.find("encoder.blocks.0.mlp.2.bias"));
    EXPECT_EQ(m.decoder().layers[1].crossAttn.outWeight, m.find("decoder.blocks.1.cross_attn.out.weight"));
    EXPECT_EQ(m.decoder().layers[1].crossAttnLn.bias, m.find("decoder.blocks.1.cross_attn_ln.bias"));
    EXPECT_EQ(m.decoder().tokenEmbedding->ne[1], m.hparams().nVocab);
    EXPECT_EQ(m.encoder().conv1Weight->ne, (std::array<std::int64_t, 4>{3, 80, 64, 1}));
    EXPECT_EQ(m.encoder().lnPost.weight, m.find("encoder.ln_post.weight"));
    EXPECT_EQ(m.decoder().ln.bias, m.find("decoder.ln.bias"));
    EXPECT_EQ(m.find("decoder.blocks.2.attn.query.weight"), nullptr);
}

TEST(ModelLoader, ReadsAFileFromDisk)
{
    ModelRecipe recipe;
    const std::filesystem::path path
        = std::filesystem::temp_directory_path() / "parlio-speech-loader-test.bin";
    ASSERT_TRUE(synthetic::writeModel(recipe, path));
    const LoadResult loaded = loadModel(path);
    std::filesystem::remove(path);
    ASSERT_TRUE(loaded) << loaded.error.message;
    EXPECT_EQ(loaded.model->vocabulary().bytes(220), " ");
    // weightBytes must be the file size less everything else: a 48-byte header of 12 int32s, 8
    // bytes for the filter dimensions, 80x201 float filters, the vocabulary (a 4-byte count plus a
    // 4-byte length and the bytes of each token) and, for each tensor, 12 header bytes, 4 per
    // dimension and its name.
    EXPECT_EQ(
        loaded.model->weightBytes(),
        synthetic::modelBytes(recipe).size() - 48 - 8 - 80 * 201 * 4 -
            [&] {
                std::size_t v = 4;
                for (const std::string &t : synthetic::storedTokens(recipe))
                    v += 4 + t.size();
                return v;
            }()
            -
            [&] {
                std::size_t r = 0;
                for (const Tensor &t : loaded.model->tensors())
                    r += 12 + 4 * std::size_t(t.nDims) + t.name.size();
                return r;
            }());
}

TEST(ModelLoader, SaysWhenTheFileCannotBeOpened)
{
    const LoadResult missing = loadModel("/nonexistent/ggml-base.bin");
    EXPECT_FALSE(missing);
    EXPECT_EQ(missing.error.code, LoadErrorCode::CannotOpen);
    // A directory is also reported as CannotOpen, not as a bad model.
    const LoadResult folder = loadModel(std::filesystem::temp_directory_path());
    EXPECT_EQ(folder.error.code, LoadErrorCode::CannotOpen);
    // A named pipe with no writer: refused at once instead of waiting forever.
    const std::filesystem::path pipe
        = std::filesystem::temp_directory_path() / ("parlio-speech-pipe-" + std::to_string(::getpid()));
    // The process id in the name keeps parallel test runs from sharing the pipe.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const LoadResult fromPipe = loadModel(pipe);
    std::filesystem::remove(pipe);
    EXPECT_EQ(fromPipe.error.code, LoadErrorCode::CannotOpen);
}
