// The engine's speed and memory on one model file at one thread count, in one fresh process,
// measured as whisper.cpp's own figures are: the first load of the model in the process; the
// encoder timed with the cross-attention's keys and values (whisper.cpp's encode builds them);
// the 3-token prompt and 32 single-token steps (its API harness) and 256 single-token steps at
// positions 0–255 (its bench tool); and the whole process's peak resident memory (getrusage),
// with one copy of the model. The warm-up a loaded model runs (warm_up.h) is timed on its own:
// it is what the first window would cost without it. The model file and thread count come from
// SPEECH_BENCH_MODEL and SPEECH_BENCH_THREADS; run_speech_bench.sh beside this file runs the grid.
#include "speech/decoder.h"
#include "speech/encoder.h"
#include "speech/log_mel.h"
#include "speech/model_loader.h"
#include "speech/thread_pool.h"
#include "speech/warm_up.h"
#include "speech/workspace.h"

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

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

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

// The one model of the process, loaded by the first benchmark (LoadFirstInProcess).
std::unique_ptr<speech::Model> &loadedModel()
{
    static std::unique_ptr<speech::Model> model;
    return model;
}

const speech::Model *model()
{
    return loadedModel().get();
}

speech::Workspace &workspace()
{
    static speech::Workspace shared(*model());
    return shared;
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

// Page faults of the process so far: unlike times, they do not depend on what else the
// machine runs.
double pageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_minflt + usage.ru_majflt);
}

bool ready(benchmark::State &state)
{
    if (model())
        return true;
    state.SkipWithError("SPEECH_BENCH_MODEL does not name a loadable model file");
    return false;
}

// The first load in this process (the file in the page cache, as on a second launch): what the
// user waits for at start-up. Run once; every later benchmark uses this model.
void LoadFirstInProcess(benchmark::State &state)
{
    for (auto _ : state) {
        const auto start = Clock::now();
        auto result = speech::loadModel(modelPath());
        const double loadMs = millisecondsSince(start);
        state.SetIterationTime(loadMs / 1e3);
        if (!result) {
            state.SkipWithError(("cannot load SPEECH_BENCH_MODEL: " + result.error.message).c_str());
            return;
        }
        loadedModel() = std::move(result.model);
        state.counters["load_ms"] = loadMs;
    }
    const auto start = Clock::now();
    benchmark::DoNotOptimize(workspace().bytes());
    state.counters["load_page_faults"] = pageFaults();
    state.counters["workspace_ms"] = millisecondsSince(start);
    state.counters["workspace_mb"] = double(workspace().bytes()) / (1 << 20);
}

// The warm-up a loaded model runs off the main thread (full window): what the first window of
// the process would otherwise pay on top of a warm one.
void WarmUpAtLoad(benchmark::State &state)
{
    if (!ready(state))
        return;
    const double faultsBefore = pageFaults();
    for (auto _ : state)
        speech::warmUp(pool(), *model(), workspace(), model()->hparams().nAudioCtx);
    state.counters["page_faults"] = pageFaults() - faultsBefore;
}

// Encoder then cross-attention keys and values of one window (as whisper.cpp's encode);
// counters split the two.
void encodeWithCrossAttention(benchmark::State &state, std::span<const float> window, int positions)
{
    double encoderMs = 0, crossMs = 0;
    const double faultsBefore = pageFaults();
    for (auto _ : state) {
        const auto start = Clock::now();
        const auto audio = speech::encode(pool(), *model(), workspace(), window, positions);
        const auto encoded = Clock::now();
        const auto cross = speech::crossAttentionCache(pool(), *model(), workspace(), audio);
        benchmark::DoNotOptimize(cross.layers.data());
        encoderMs += std::chrono::duration<double, std::milli>(encoded - start).count();
        crossMs += millisecondsSince(encoded);
    }
    const double n = double(state.iterations());
    state.counters["encoder_ms"] = encoderMs / n;
    state.counters["cross_attention_ms"] = crossMs / n;
    state.counters["page_faults"] = (pageFaults() - faultsBefore) / n;
}

// The first window after the warm-up: to compare with the warm figure below.
void EncodeFirstAfterWarmUp(benchmark::State &state)
{
    if (ready(state))
        encodeWithCrossAttention(state, melWindow(), model()->hparams().nAudioCtx);
}

void EncodeWarm(benchmark::State &state)
{
    if (ready(state))
        encodeWithCrossAttention(state, melWindow(), model()->hparams().nAudioCtx);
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
    encodeWithCrossAttention(state, window, 256);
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

speech::CrossAttentionCache fullWindowCache()
{
    const auto audio
        = speech::encode(pool(), *model(), workspace(), melWindow(), model()->hparams().nAudioCtx);
    return speech::crossAttentionCache(pool(), *model(), workspace(), audio);
}

// The prompt (SOT, fr, transcribe) then 32 single-token steps; the time per step is the
// "decode_ms_per_token" counter, the prompt's the "prompt_ms" counter.
void Decode32(benchmark::State &state)
{
    if (!ready(state))
        return;
    const auto cross = fullWindowCache();
    const auto &special = model()->vocabulary().special();
    double promptMs = 0, stepMs = 0;
    for (auto _ : state) {
        speech::SelfAttentionCache cache = speech::emptySelfAttentionCache(*model());
        const std::int32_t prompt[3] = {special.sot, special.firstLanguage + 6, special.transcribe};
        const int last[1] = {2};
        const auto t0 = Clock::now();
        auto logits = speech::decode(pool(), *model(), workspace(), cross, cache, prompt, last);
        promptMs += millisecondsSince(t0);
        const auto t1 = Clock::now();
        for (int step = 0; step < 32; ++step) {
            const std::int32_t token[1] = {std::int32_t(220 + step)};
            const int row[1] = {0};
            logits = speech::decode(pool(), *model(), workspace(), cross, cache, token, row);
        }
        stepMs += millisecondsSince(t1);
        benchmark::DoNotOptimize(logits.data());
    }
    const double n = double(state.iterations());
    state.counters["prompt_ms"] = promptMs / n;
    state.counters["decode_ms_per_token"] = stepMs / n / 32;
}

// 256 single-token steps at positions 0–255 over a full window, as whisper.cpp's bench tool
// decodes: the self-attention grows to 256 keys.
void Decode256(benchmark::State &state)
{
    if (!ready(state))
        return;
    const auto cross = fullWindowCache();
    double stepMs = 0;
    const double faultsBefore = pageFaults();
    for (auto _ : state) {
        speech::SelfAttentionCache cache = speech::emptySelfAttentionCache(*model());
        std::vector<float> logits;
        const auto t0 = Clock::now();
        for (int step = 0; step < 256; ++step) {
            const std::int32_t token[1] = {std::int32_t(220 + step)};
            const int row[1] = {0};
            logits = std::move(speech::decode(pool(), *model(), workspace(), cross, cache, token, row)[0]);
        }
        stepMs += millisecondsSince(t0);
        benchmark::DoNotOptimize(logits.data());
    }
    state.counters["decode_ms_per_token"] = stepMs / double(state.iterations()) / 256;
    state.counters["page_faults_per_token"]
        = (pageFaults() - faultsBefore) / double(state.iterations()) / 256;
}

// Peak resident memory of the whole process so far (getrusage): the model (one copy), its
// workspace, log-mel, encoder and decoding above.
void PeakRss(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(peakRssMegabytes());
    state.counters["peak_rss_mb"] = peakRssMegabytes();
    state.counters["threads"] = threads();
}

const bool described = [] {
    benchmark::AddCustomContext("speech_model", modelPath());
    benchmark::AddCustomContext("speech_threads", std::to_string(threads()));
    benchmark::AddCustomContext("measured",
        "LoadFirstInProcess: first load in this fresh process (page cache warm); "
        "Encode*: encoder plus cross-attention keys/values (whisper.cpp's encode), split in counters; "
        "Decode256: 256 single-token steps at positions 0-255 (whisper-bench); "
        "PeakRss: whole-process peak (getrusage), one model copy");
    return true;
}();

} // namespace

// In this order, in one process: the load is the process's first, the peak memory is read last.
BENCHMARK(LoadFirstInProcess)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(WarmUpAtLoad)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(EncodeFirstAfterWarmUp)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(EncodeWarm)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(LogMel30s)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Decode32)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(Decode256)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(EncodeTrimmed256)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(PeakRss)->Iterations(1);
