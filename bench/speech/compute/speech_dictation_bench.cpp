// A dictation as the application runs it on this computer, from the key's release to the
// text: the recording (the reference 5 s French clip, written as the recorder writes it: AAC
// in .m4a, 16 kHz mono) decoded from its file, log-mel, encoder over the trimmed window (256
// positions, 5.12 s), cross-attention, then the decoding loop (the prompt and greedy steps).
// Ten dictations in one process on a model loaded (and warmed up) as the engine loads it; the
// counters give each step of the first and of the tenth, and the median of the ten.
// SPEECH_BENCH_MODEL and SPEECH_BENCH_THREADS (default 4) as for speech_compute_bench;
// SPEECH_BENCH_COLD=1 runs the same dictations without the warm-up (a plain pool and workspace
// on the calling thread), for the figure the warm-up saves.
#include "platform/audio_file_decoder.h"
#include "platform/m4a_writer.h"
#include "speech/model.h"
#include "speech/model_loader.h"
#include "speech/thread_pool.h"
#include "speech/transcriber.h"
#include "speech/transcription.h"
#include "speech/workspace.h"

#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int dictations = 10;
constexpr int trimmedWindow = 256; // encoder positions: 5.12 s

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Processor time of the whole process (every thread, user and system), in milliseconds: with
// one compute thread, a dictation's cost whatever else the machine runs.
double processCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval &t) { return 1e3 * double(t.tv_sec) + double(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

int threads()
{
    const char *value = std::getenv("SPEECH_BENCH_THREADS");
    return value ? std::max(1, std::atoi(value)) : 4;
}

bool cold()
{
    const char *value = std::getenv("SPEECH_BENCH_COLD");
    return value && std::strcmp(value, "1") == 0;
}

// The reference clip as the recorder leaves it: an .m4a file in the (temporary) home.
QString recordedClip()
{
    const auto pcm = platform::decodeAudioFileMono(QStringLiteral(PARLIO_DICTATION_CLIP), 16000);
    if (!pcm)
        return {};
    const QString path = QDir::homePath() + QStringLiteral("/dictation.m4a");
    auto writer = platform::M4aWriter::create(path, 16000, 1);
    if (!writer || !writer->write(pcm->samples.data(), qsizetype(pcm->samples.size())) || !writer->finish())
        return {};
    return path;
}

// Dictation settings: French given, no timestamps, greedy without fallback, at most 24 tokens
// (what 5 s of French speech gives); random weights would otherwise sample at every
// temperature and decode far more than a real model does.
speech::TranscriptionOptions dictationOptions()
{
    speech::TranscriptionOptions options;
    options.language = "fr";
    options.withoutTimestamps = true;
    options.audioContext = trimmedWindow;
    options.window.sampleLength = 24;
    options.window.temperatures = {0.0f};
    options.window.noSpeechThreshold.reset();
    return options;
}

struct DictationSteps {
    double decodeFile = 0, logMel = 0, encode = 0, crossAttention = 0, decoding = 0, total = 0, cpu = 0;
    std::size_t tokens = 0;
};

void record(benchmark::State &state, const std::string &prefix, const DictationSteps &steps)
{
    state.counters[prefix + "total_ms"] = steps.total;
    state.counters[prefix + "file_ms"] = steps.decodeFile;
    state.counters[prefix + "mel_ms"] = steps.logMel;
    state.counters[prefix + "encode_ms"] = steps.encode;
    state.counters[prefix + "cross_ms"] = steps.crossAttention;
    state.counters[prefix + "decoding_ms"] = steps.decoding;
    state.counters[prefix + "process_cpu_ms"] = steps.cpu;
}

void DictationReleaseToText(benchmark::State &state)
{
    const char *modelFile = std::getenv("SPEECH_BENCH_MODEL");
    const QString clip = recordedClip();
    if (!modelFile || clip.isEmpty()) {
        state.SkipWithError("SPEECH_BENCH_MODEL unset, or the clip could not be written as .m4a");
        return;
    }
    for (auto _ : state) {
        const auto loadStart = Clock::now();
        speech::LoadResult loaded = speech::loadModel(modelFile);
        if (!loaded) {
            state.SkipWithError(loaded.error.message.c_str());
            return;
        }
        state.counters["load_ms"] = millisecondsSince(loadStart);

        std::unique_ptr<speech::Transcriber> transcriber;
        std::unique_ptr<speech::Model> model = std::move(loaded.model);
        std::unique_ptr<speech::ThreadPool> pool;
        std::unique_ptr<speech::Workspace> workspace;
        if (cold()) {
            pool = std::make_unique<speech::ThreadPool>(threads());
            workspace = std::make_unique<speech::Workspace>(*model);
        } else {
            transcriber = std::make_unique<speech::Transcriber>(std::move(model), threads(), trimmedWindow);
            state.counters["warm_up_ms"] = 1e3 * transcriber->waitUntilWarm();
        }

        std::vector<DictationSteps> all;
        for (int i = 0; i < dictations; ++i) {
            DictationSteps steps;
            const auto release = Clock::now();
            const double cpuBefore = processCpuMs();
            const auto audio = platform::decodeAudioFileMono(clip, 16000);
            steps.decodeFile = millisecondsSince(release);
            speech::TranscriptionTimes times;
            const auto windows = transcriber
                ? transcriber->transcribe(audio->samples, dictationOptions(), {}, &times)
                : speech::transcribe(
                    *pool, *model, *workspace, audio->samples, dictationOptions(), {}, &times);
            steps.total = millisecondsSince(release);
            steps.cpu = processCpuMs() - cpuBefore;
            steps.logMel = 1e3 * times.logMel;
            steps.encode = 1e3 * times.encode;
            steps.crossAttention = 1e3 * times.crossAttention;
            steps.decoding = 1e3 * times.decoding;
            for (const auto &window : windows)
                for (const auto &segment : window.segments)
                    steps.tokens += segment.tokens.size();
            all.push_back(steps);
        }
        record(state, "first_", all.front());
        record(state, "tenth_", all.back());
        std::vector<double> totals;
        for (const DictationSteps &steps : all)
            totals.push_back(steps.total);
        std::nth_element(totals.begin(), totals.begin() + dictations / 2, totals.end());
        state.counters["p50_total_ms"] = totals[dictations / 2];
        state.counters["tokens"] = double(all.back().tokens);
        state.SetIterationTime(all.front().total / 1e3);
    }
}

const bool described = [] {
    const char *model = std::getenv("SPEECH_BENCH_MODEL");
    benchmark::AddCustomContext("speech_model", model ? model : "");
    benchmark::AddCustomContext("speech_threads", std::to_string(threads()));
    benchmark::AddCustomContext("warm_up", cold() ? "off (SPEECH_BENCH_COLD=1)" : "on, as the engine loads");
    return true;
}();

} // namespace

BENCHMARK(DictationReleaseToText)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();
