// The other participants' recording on capture sources fed by hand (as the sound server's
// thread feeds it), with 48 kHz stereo speech-like sound: the server thread's share of each
// 20 ms stretch, the whole path's CPU per second of sound (mixing to mono, conversion to
// 16 kHz, encoding and writing on the capture's worker), the memory of two hours pushed
// through it, and how soon stop() returns after the last stretch (once the worker has caught
// up with what it was handed).
#include "meeting/system_audio_capture.h"

#include "fakes/fake_audio_capture.h"
#include "platform/folders.h"
#include "support/wait_task.h"

#include <QFile>
#include <QThread>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <thread>
#include <vector>

namespace {

using fakes::FakeAudioCaptureSources;

constexpr int rate = 48000;
constexpr int stretchFrames = rate / 50;
constexpr quint32 output = FakeAudioCaptureSources::defaultOutput;

// A second of two channels: a few harmonics under a syllable-rate envelope.
std::vector<std::vector<float>> speechLikeSecond()
{
    std::vector<std::vector<float>> stretches;
    for (int at = 0; at < rate; at += stretchFrames) {
        std::vector<float> samples(size_t(stretchFrames) * 2);
        for (int f = 0; f < stretchFrames; ++f) {
            const double t = double(at + f) / rate;
            const double envelope = 0.5 + 0.5 * std::sin(2 * M_PI * 4 * t);
            const auto value = float(envelope
                * (0.3 * std::sin(2 * M_PI * 180 * t) + 0.1 * std::sin(2 * M_PI * 720 * t)
                    + 0.05 * std::sin(2 * M_PI * 2500 * t)));
            samples[size_t(f) * 2] = value;
            samples[size_t(f) * 2 + 1] = value * 0.5f;
        }
        stretches.push_back(std::move(samples));
    }
    return stretches;
}

double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

long processStatusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

QString filePath()
{
    return platform::folders::privateTempDir() + QStringLiteral("/bench-reunion-son.m4a");
}

// What the sound server's thread does with a stretch: the capture stamps it and hands a copy
// to its worker (the fake's own copy of the samples stands for the copy out of the server's
// buffer). 3000 stretches: a minute, queued on the worker meanwhile.
void BM_ServerThreadPerStretch(benchmark::State &state)
{
    const auto second = speechLikeSecond();
    FakeAudioCaptureSources sources;
    SystemAudioCapture capture(&sources);
    if (!test_support::waitTask(capture.start(filePath()))) {
        state.SkipWithError("the capture did not start");
        return;
    }
    size_t next = 0;
    for (auto _ : state) {
        sources.feed(output, second[next], 2, rate);
        next = (next + 1) % second.size();
    }
    QCoro::waitFor(capture.stop());
}
BENCHMARK(BM_ServerThreadPerStretch)->Iterations(3000)->Unit(benchmark::kMicrosecond);

// A minute pushed at full speed, then stop(), which waits for the worker and finishes the
// file: the process's CPU for it, per second of sound.
void BM_PathCpuPerSecondOf48kHzStereo(benchmark::State &state)
{
    const auto second = speechLikeSecond();
    constexpr int seconds = 60;
    double cpu = 0;
    for (auto _ : state) {
        FakeAudioCaptureSources sources;
        SystemAudioCapture capture(&sources);
        if (!test_support::waitTask(capture.start(filePath()))) {
            state.SkipWithError("the capture did not start");
            return;
        }
        const double before = processCpuSeconds();
        for (int s = 0; s < seconds; ++s) {
            for (const auto &stretch : second)
                sources.feed(output, stretch, 2, rate);
        }
        QCoro::waitFor(capture.stop());
        cpu += processCpuSeconds() - before;
    }
    state.counters["cpu_ms_per_audio_s"] = 1000.0 * cpu / (double(seconds) * double(state.iterations()));
}
BENCHMARK(BM_PathCpuPerSecondOf48kHzStereo)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// Bytes of the file once it stops growing: the worker has written all it was handed (the
// file's fragments reach the disk as they are cut).
qint64 settledSize()
{
    qint64 size = -1;
    for (int quiet = 0; quiet < 3;) {
        QThread::msleep(50);
        const qint64 now = QFile(filePath()).size();
        quiet = now == size ? quiet + 1 : 0;
        size = now;
    }
    return size;
}

// Two hours pushed through the path in 30 s batches, each taken in by the worker before the
// next (further ahead, the figure would be the worker's queue, not the path), then stop().
// Memory growth between the start and the end, the peak's growth (a batch queued included),
// and stop()'s time after the last stretch.
void BM_TwoHoursThroughThePath(benchmark::State &state)
{
    const auto second = speechLikeSecond();
    constexpr int seconds = 2 * 3600;
    constexpr int batch = 30;
    for (auto _ : state) {
        FakeAudioCaptureSources sources;
        SystemAudioCapture capture(&sources);
        if (!test_support::waitTask(capture.start(filePath()))) {
            state.SkipWithError("the capture did not start");
            return;
        }
        // The encoder and the file's first fragments come before the reference.
        for (int s = 0; s < batch; ++s) {
            for (const auto &stretch : second)
                sources.feed(output, stretch, 2, rate);
        }
        settledSize();
        const long rssBefore = processStatusKb("VmRSS");
        const long peakBefore = processStatusKb("VmHWM");
        for (int s = batch; s < seconds; ++s) {
            for (const auto &stretch : second)
                sources.feed(output, stretch, 2, rate);
            if (s % batch == 0)
                settledSize();
        }
        const auto stopAsked = std::chrono::steady_clock::now();
        QCoro::waitFor(capture.stop());
        const auto stopped = std::chrono::steady_clock::now();
        const long rssAfter = processStatusKb("VmRSS");
        state.counters["rss_growth_MB"] = double(rssAfter - rssBefore) / 1024.0;
        state.counters["peak_growth_MB"] = double(processStatusKb("VmHWM") - peakBefore) / 1024.0;
        state.counters["stop_ms"] = std::chrono::duration<double, std::milli>(stopped - stopAsked).count();
        state.counters["file_MB"] = double(QFile(filePath()).size()) / (1024.0 * 1024.0);
    }
}
BENCHMARK(BM_TwoHoursThroughThePath)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
