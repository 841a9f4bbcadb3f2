// The engine's speed and memory on one model file, in one process (so peak RSS is this model
// at this thread count): load, log-mel of 30 s, encoder (first call in the process, then warm),
// the 3-token prompt and 32 single-token decoding steps. The model file and thread count come
// from SPEECH_BENCH_MODEL and SPEECH_BENCH_THREADS; run_speech_bench.sh beside this file runs the whole grid.
#include "speech/decoder.h"
#include "speech/encoder.h"
#include "speech/log_mel.h"
#include "speech/model_loader.h"
#include "speech/thread_pool.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <string>

namespace {

std::string modelPath()
{
    const char *path = std::getenv("SPEECH_BENCH_MODEL");
    return path ? path : "";
}

int threads()
{
    const char *value = std::getenv("SPEECH_BENCH_THREADS");
    return value ? std::max(1, std::atoi(value)) : 4;
}

speech::ThreadPool &pool()
{
    static speech::ThreadPool shared(threads());
    return shared;
}

const speech::Model *model()
{
    static const std::unique_ptr<speech::Model> loaded = [] {
        auto result = speech::loadModel(modelPath());
        return std::move(result.model);
    }();
    return loaded.get();
}

// 30 s of a voice-like signal: a gliding harmonic tone with pauses.
const std::vector<float> &thirtySeconds()
{
    static const std::vector<float> samples = [] {
        std::vector<float> out(std::size_t(30 * speech::sampleRate));
        double phase = 0;
        for (std::size_t i = 0; i < out.size(); ++i) {
            const double t = double(i) / speech::sampleRate;
            phase += 2 * std::numbers::pi * (140 + 40 * std::sin(t * 3)) / speech::sampleRate;
            const double envelope = std::fmod(t, 2.0) < 1.6 ? 0.3 : 0.0;
            out[i] = float(
                envelope * (std::sin(phase) + 0.5 * std::sin(3 * phase) + 0.25 * std::sin(5 * phase)));
        }
        return out;
    }();
    return samples;
}

const std::vector<float> &melWindow()
{
    static const std::vector<float> window = [] {
        const auto mel = speech::logMelSpectrogram(
            pool(), thirtySeconds(), model()->melFilters().data, model()->hparams().nMels);
        return mel.window(0, speech::windowFrames);
    }();
    return window;
}

double peakRssMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

bool ready(benchmark::State &state)
{
    if (model())
        return true;
    state.SkipWithError("SPEECH_BENCH_MODEL does not name a loadable model file");
    return false;
}

// Loading again each iteration, the page cache warm (the first load above warmed it).
void Load(benchmark::State &state)
{
    if (!ready(state))
        return;
    for (auto _ : state) {
        auto result = speech::loadModel(modelPath());
        benchmark::DoNotOptimize(result.model.get());
    }
}

// The first encoder call in the process: buffers and pages touched for the first time.
void EncodeFirstCall(benchmark::State &state)
{
    if (!ready(state))
        return;
    const auto &window = melWindow();
    for (auto _ : state) {
        auto audio = speech::encode(pool(), *model(), window, model()->hparams().nAudioCtx);
        benchmark::DoNotOptimize(audio.values.data());
    }
}

void LogMel30s(benchmark::State &state)
{
    if (!ready(state))
        return;
    for (auto _ : state) {
        auto mel = speech::logMelSpectrogram(
            pool(), thirtySeconds(), model()->melFilters().data, model()->hparams().nMels);
        benchmark::DoNotOptimize(mel.values.data());
    }
}

// A trimmed window of 256 positions (5.12 s), as a short dictation could use.
void EncodeTrimmed256(benchmark::State &state)
{
    if (!ready(state))
        return;
    const auto &full = melWindow();
    const int mels = model()->hparams().nMels;
    std::vector<float> window(std::size_t(mels) * 512);
    for (int m = 0; m < mels; ++m)
        std::copy_n(full.begin() + std::ptrdiff_t(m) * speech::windowFrames, 512,
            window.begin() + std::ptrdiff_t(m) * 512);
    for (auto _ : state) {
        auto audio = speech::encode(pool(), *model(), window, 256);
        benchmark::DoNotOptimize(audio.values.data());
    }
}

void EncodeWarm(benchmark::State &state)
{
    if (!ready(state))
        return;
    const auto &window = melWindow();
    for (auto _ : state) {
        auto audio = speech::encode(pool(), *model(), window, model()->hparams().nAudioCtx);
        benchmark::DoNotOptimize(audio.values.data());
    }
}

// The prompt (SOT, fr, transcribe) then 32 single-token steps; the time per step is the
// "decode_ms_per_token" counter, the prompt's the "prompt_ms" counter.
void Decode32(benchmark::State &state)
{
    if (!ready(state))
        return;
    const auto audio = speech::encode(pool(), *model(), melWindow(), model()->hparams().nAudioCtx);
    const auto cross = speech::crossAttentionCache(pool(), *model(), audio);
    const auto &special = model()->vocabulary().special();
    double promptSeconds = 0, stepSeconds = 0;
    for (auto _ : state) {
        speech::SelfAttentionCache cache = speech::emptySelfAttentionCache(*model());
        const std::int32_t prompt[3] = {special.sot, special.firstLanguage + 6, special.transcribe};
        const int last[1] = {2};
        const auto t0 = std::chrono::steady_clock::now();
        auto logits = speech::decode(pool(), *model(), cross, cache, prompt, last);
        const auto t1 = std::chrono::steady_clock::now();
        for (int step = 0; step < 32; ++step) {
            const std::int32_t token[1] = {std::int32_t(220 + step)};
            const int row[1] = {0};
            logits = speech::decode(pool(), *model(), cross, cache, token, row);
        }
        const auto t2 = std::chrono::steady_clock::now();
        promptSeconds += std::chrono::duration<double>(t1 - t0).count();
        stepSeconds += std::chrono::duration<double>(t2 - t1).count();
        benchmark::DoNotOptimize(logits.data());
    }
    const double n = double(state.iterations());
    state.counters["prompt_ms"] = 1e3 * promptSeconds / n;
    state.counters["decode_ms_per_token"] = 1e3 * stepSeconds / n / 32;
}

// Peak resident memory of the process so far: the model, log-mel, encoder and decoding above.
void PeakRss(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(peakRssMegabytes());
    state.counters["peak_rss_mb"] = peakRssMegabytes();
    state.counters["threads"] = threads();
}

} // namespace

// Peak RSS is read before Load, which holds a second copy of the model while it runs.
BENCHMARK(EncodeFirstCall)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LogMel30s)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(EncodeWarm)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(Decode32)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(PeakRss)->Iterations(1);
BENCHMARK(EncodeTrimmed256)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(Load)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
