// The whole forward pass against an independent NumPy implementation (reference/
// whisper_numpy.py, float64 from the stored values) on small synthetic models: the first
// window's log-mel, the encoder's output and the first decoding step's logits.
#include "reference_support.h"
#include "speech/decoder.h"
#include "speech/encoder.h"
#include "speech/log_mel.h"
#include "speech/model_loader.h"
#include "speech/thread_pool.h"
#include "speech/workspace.h"
#include "synthetic/synthetic_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

using namespace speech;
using namespace speech_test;

namespace {

// Two seconds of a gliding tone with some noise, so every mel band sees something.
std::vector<float> testSignal()
{
    std::mt19937 random(3);
    std::normal_distribution<float> noise(0.0f, 0.02f);
    std::vector<float> out(32000);
    double phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        phase += 2 * std::numbers::pi * (200.0 + 3000.0 * double(i) / out.size()) / sampleRate;
        out[i] = 0.4f * float(std::sin(phase)) + noise(random);
    }
    return out;
}

struct Case {
    TensorType type;
    double tolerance; // relative L2 of the encoder output and of the logits
};

class NumpyReference : public testing::TestWithParam<Case> { };

} // namespace

INSTANTIATE_TEST_SUITE_P(Types, NumpyReference,
    testing::Values(Case{TensorType::F32, 1e-3}, Case{TensorType::F16, 2e-2}),
    [](const testing::TestParamInfo<Case> &info) { return std::string(tensorTypeName(info.param.type)); });

TEST_P(NumpyReference, EncoderAndFirstLogitsMatch)
{
    const auto folder = scratchFolder("numpy-reference");
    synthetic::ModelRecipe recipe;
    recipe.nState = 64;
    recipe.nHead = 2;
    recipe.nAudioLayer = 2;
    recipe.nTextLayer = 2;
    recipe.matrixType = GetParam().type;
    const auto modelPath = folder / "model.bin";
    ASSERT_TRUE(synthetic::writeModel(recipe, modelPath));
    const auto loaded = loadModel(modelPath);
    ASSERT_TRUE(loaded) << loaded.error.message;
    const Model &model = *loaded.model;
    const SpecialTokens &special = model.vocabulary().special();

    const std::vector<float> samples = testSignal();
    writeFloats(folder / "samples.f32", samples);
    const std::vector<std::int32_t> prompt{special.sot, special.firstLanguage + 6, special.transcribe, 300};
    std::string command = PARLIO_PYTHON3 " " SPEECH_REFERENCE_DIR "/whisper_numpy.py " + modelPath.string()
        + " " + (folder / "samples.f32").string() + " " + (folder / "numpy").string();
    for (const std::int32_t token : prompt)
        command += " " + std::to_string(token);
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    ThreadPool pool(3);
    const LogMel mel = logMelSpectrogram(pool, samples, model.melFilters().data, 80);
    const std::vector<float> window = mel.window(0, 3000);
    EXPECT_LT(relativeL2(window, readFloats(folder / "numpy.mel")), 1e-5);

    Workspace workspace(model);
    const EncodedAudio audio = encode(pool, model, workspace, window, 1500);
    EXPECT_LT(relativeL2(audio.values, readFloats(folder / "numpy.encoded")), GetParam().tolerance);

    const CrossAttentionCache cross = crossAttentionCache(pool, model, workspace, audio);
    SelfAttentionCache cache = emptySelfAttentionCache(model);
    const int last[1] = {int(prompt.size()) - 1};
    const auto logits = decode(pool, model, workspace, cross, cache, prompt, last);
    const auto expected = readFloats(folder / "numpy.logits");
    EXPECT_LT(relativeL2(logits[0], expected), GetParam().tolerance);

    // The same logits one token at a time through the cache as in one batch.
    SelfAttentionCache stepwise = emptySelfAttentionCache(model);
    std::vector<float> stepLogits;
    for (const std::int32_t token : prompt) {
        const std::int32_t one[1] = {token};
        const int row[1] = {0};
        stepLogits = decode(pool, model, workspace, cross, stepwise, one, row)[0];
    }
    EXPECT_LT(relativeL2(stepLogits, expected), GetParam().tolerance);
}
