// The work buffers made once per model and the transcriber that warms up on its own thread:
// reusing a workspace from window to window, and across window sizes, gives what fresh
// buffers give; a workspace too small is refused; the transcriber computes what a direct call
// computes and hands back what its thread threw.
#include "speech/model_loader.h"
#include "speech/thread_pool.h"
#include "speech/transcriber.h"
#include "speech/transcription.h"
#include "speech/workspace.h"
#include "synthetic/synthetic_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

using namespace speech;

namespace {

std::unique_ptr<Model> syntheticModel()
{
    synthetic::ModelRecipe recipe;
    recipe.nState = 64;
    recipe.nHead = 2;
    recipe.nAudioCtx = 1500;
    LoadResult loaded = loadModelFromBytes(synthetic::modelBytes(recipe));
    EXPECT_TRUE(loaded) << loaded.error.message;
    return std::move(loaded.model);
}

std::vector<float> speechLike(double seconds)
{
    std::vector<float> out(static_cast<std::size_t>(seconds * 16000));
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = 0.3f
            * float(
                std::sin(6.2831853 * (250.0 + 150.0 * std::sin(double(i) / 3000.0)) * double(i) / 16000.0));
    return out;
}

TranscriptionOptions quickOptions(int audioContext)
{
    TranscriptionOptions options;
    options.language = "fr";
    options.audioContext = audioContext;
    options.window.sampleLength = 8; // random weights: keep each window short
    options.window.temperatures = {0.0f, 0.6f};
    options.window.noSpeechThreshold.reset();
    return options;
}

std::vector<std::vector<std::int32_t>> tokensOf(const std::vector<WindowTranscript> &windows)
{
    std::vector<std::vector<std::int32_t>> out;
    for (const WindowTranscript &w : windows)
        for (const TranscriptSpan &s : w.segments)
            out.push_back(s.tokens);
    return out;
}

struct Dictation {
    double seconds;
    int audioContext; // 0: full window
};

} // namespace

TEST(Workspace, ReusedFromWindowToWindowItGivesWhatFreshBuffersGive)
{
    const auto model = syntheticModel();
    ASSERT_TRUE(model);
    ThreadPool pool(2);
    // Long then short, full then trimmed, so every reuse finds the rows of a larger window before.
    const Dictation dictations[] = {{45.0, 0}, {4.0, 256}, {4.0, 0}, {12.0, 768}};
    Workspace shared(*model);
    for (const Dictation &d : dictations) {
        const auto samples = speechLike(d.seconds);
        Workspace fresh(*model, d.audioContext);
        const auto reused = transcribe(pool, *model, shared, samples, quickOptions(d.audioContext));
        const auto expected = transcribe(pool, *model, fresh, samples, quickOptions(d.audioContext));
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(tokensOf(reused), tokensOf(expected)) << d.seconds << " s, context " << d.audioContext;
    }
}

TEST(Workspace, OneMadeForShorterWindowsIsRefusedForLongerOnes)
{
    const auto model = syntheticModel();
    ASSERT_TRUE(model);
    ThreadPool pool(2);
    Workspace trimmed(*model, 256);
    EXPECT_EQ(trimmed.positions(), 256);
    EXPECT_FALSE(trimmed.fits(*model, 1500));
    EXPECT_THROW(transcribe(pool, *model, trimmed, speechLike(4.0), quickOptions(0)), std::invalid_argument);
    EXPECT_FALSE(transcribe(pool, *model, trimmed, speechLike(4.0), quickOptions(256)).empty());
}

TEST(Transcriber, GivesWhatADirectCallGivesAfterItsWarmUp)
{
    auto model = syntheticModel();
    ASSERT_TRUE(model);
    ThreadPool pool(2);
    Workspace workspace(*model);
    const auto samples = speechLike(35.0);
    const auto expected = transcribe(pool, *model, workspace, samples, quickOptions(0));

    // Asked at once: the transcription waits for the warm-up, then runs on the compute thread.
    Transcriber transcriber(std::move(model), 2);
    TranscriptionTimes times;
    const auto windows = transcriber.transcribe(samples, quickOptions(0), {}, &times);
    EXPECT_GT(transcriber.waitUntilWarm(), 0.0);
    EXPECT_EQ(tokensOf(windows), tokensOf(expected));
    EXPECT_EQ(times.windows, 2);
    EXPECT_GT(times.encode, 0.0);
    EXPECT_GT(times.decoding, 0.0);
}

TEST(Transcriber, WhatTheComputeThreadThrowsReachesTheCaller)
{
    Transcriber transcriber(syntheticModel(), 2);
    const auto failing = []() -> bool { throw std::runtime_error("asked to fail"); };
    EXPECT_THROW(transcriber.transcribe(speechLike(3.0), quickOptions(0), failing), std::runtime_error);
    // The thread goes on serving.
    EXPECT_FALSE(transcriber.transcribe(speechLike(3.0), quickOptions(0)).empty());
}
