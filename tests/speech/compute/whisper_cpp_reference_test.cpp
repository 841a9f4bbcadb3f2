// Full-size check, slow (label "speech_full", about 10 s): the shared generator writes the
// random-weight tiny model (77 MB, SHA-256 pinned by the reference's notes), and the first
// decoding step on the French clip must give whisper.cpp's logits within its f16 tolerance.
#include "reference_support.h"
#include "speech/decoder.h"
#include "speech/encoder.h"
#include "speech/log_mel.h"
#include "speech/model_loader.h"
#include "speech/thread_pool.h"
#include "speech/workspace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace speech;
using namespace speech_test;

TEST(WhisperCppReference, TinyFirstStepLogitsOnTheFrenchClip)
{
    const auto folder = scratchFolder("whisper-cpp-reference");
    const auto modelPath = folder / "tiny.bin";
    const std::string command = PARLIO_PYTHON3 " " SPEECH_GENERATOR " tiny " + modelPath.string();
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const auto loaded = loadModel(modelPath);
    std::filesystem::remove(modelPath);
    ASSERT_TRUE(loaded) << loaded.error.message;
    const Model &model = *loaded.model;

    const std::vector<float> samples = readWav16(SPEECH_REFERENCE_DIR "/fr_5s.wav");
    ASSERT_EQ(samples.size(), 80000u);
    ThreadPool pool(4);
    const LogMel mel = logMelSpectrogram(pool, samples, model.melFilters().data, 80);
    Workspace workspace(model);
    const EncodedAudio audio = encode(pool, model, workspace, mel.window(0, 3000), 1500);
    const CrossAttentionCache cross = crossAttentionCache(pool, model, workspace, audio);
    SelfAttentionCache cache = emptySelfAttentionCache(model);
    const std::int32_t prompt[3] = {50258, 50265, 50359}; // SOT, fr, transcribe
    const int last[1] = {2};
    const std::vector<float> logits = decode(pool, model, workspace, cross, cache, prompt, last)[0];

    const std::vector<float> expected = readFloats(SPEECH_REFERENCE_DIR "/tiny_fr_5s_first_step_logits.f32");
    ASSERT_EQ(expected.size(), 51865u);
    // whisper.cpp keeps f16 activations and a tabulated GELU: close, not equal.
    const double distance = relativeL2(logits, expected);
    EXPECT_LT(distance, 2e-2);
    // The figure itself, in the test's XML output: how far the engine is from the bound.
    RecordProperty("relative_l2", std::to_string(distance));
    EXPECT_GT(cosine(logits, expected), 0.999);
    EXPECT_EQ(std::max_element(logits.begin(), logits.end()) - logits.begin(), 5069);
}
