// The other participants' recording on capture sources fed by hand (as the sound server's
// thread feeds it), with 48 kHz stereo speech-like sound: the server thread's processor time
// for each 20 ms stretch, the whole path's CPU per second of sound (mixing to mono,
// conversion to 16 kHz, encoding and writing on the capture's worker), the memory of two
// hours pushed through it (the allocator's held pages told apart from memory in use), and
// how soon stop() returns after the last stretch once the worker has caught up, apart from
// the time the worker takes to catch up with a backlog.
#include "meeting/system_audio_capture.h"

#include "fakes/fake_audio_capture.h"
#include "platform/folders.h"
#include "support/wait_task.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <benchmark/benchmark.h>

#include <malloc.h>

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

double cpuSeconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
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

// What the program holds from the allocator (every arena, and blocks mapped on their own),
// apart from what the allocator keeps free for later.
double heapInUseMb()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

QString filePath()
{
    return platform::folders::privateTempDir() + QStringLiteral("/bench-reunion-son.m4a");
}

// The state letter of the capture's worker thread ('S' while it waits for work), found by
// its name; 0 when there is none.
char workerState()
{
    const QString tasks = QStringLiteral("/proc/self/task");
    const QByteArray name = QByteArray(SystemAudioCapture::workerName).left(15);
    for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks + u'/' + task + QStringLiteral("/comm"));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != name)
            continue;
        QFile stat(tasks + u'/' + task + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            return 0;
        const QByteArray line = stat.readAll();
        const qsizetype after = line.lastIndexOf(')');
        return after >= 0 && after + 2 < line.size() ? line[after + 2] : char(0);
    }
    return 0;
}

// Returns once the worker has taken everything it was handed: its thread sleeps, and the
// file no longer grows, five times in a row 10 ms apart. A loaded machine may leave a busy
// worker unscheduled for a while, which the file's size alone cannot tell from an idle one.
void waitForTheWorker()
{
    qint64 size = -1;
    for (int quiet = 0; quiet < 5;) {
        QThread::msleep(10);
        const qint64 now = QFile(filePath()).size();
        quiet = now == size && workerState() == 'S' ? quiet + 1 : 0;
        size = now;
    }
}

// The last second at the server's pace, a stretch every 20 ms: the worker is then caught
// up, as it is in a real meeting, when the last stretch arrives.
void playInRealTime(FakeAudioCaptureSources &sources, const std::vector<std::vector<float>> &second)
{
    auto next = std::chrono::steady_clock::now();
    for (const auto &stretch : second) {
        std::this_thread::sleep_until(next);
        sources.feed(output, stretch, 2, rate);
        next += std::chrono::milliseconds(20);
    }
}

// What the sound server's thread does with a stretch: the capture stamps it and hands it to
// its worker (the fake's own copy of the samples stands for the copy out of the server's
// buffer). The processor time of that thread alone, per stretch. Arg 0: 3000 stretches at
// full speed (the worker busy, so it is rarely woken); arg 1: each stretch 1 ms after the
// last, when the worker has finished it and sleeps, so every stretch wakes it (a real
// meeting, where stretches come 20 ms apart).
void BM_ServerThreadPerStretch(benchmark::State &state)
{
    const bool paced = state.range(0) != 0;
    const auto second = speechLikeSecond();
    FakeAudioCaptureSources sources;
    SystemAudioCapture capture(&sources);
    if (!test_support::waitTask(capture.start(filePath()))) {
        state.SkipWithError("the capture did not start");
        return;
    }
    // Reading the thread's clock costs a system call; measured and taken off.
    double clockCost = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    for (int i = 0; i < 1000; ++i)
        cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    clockCost = (cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - clockCost) / 1001.0;
    size_t next = 0;
    double cpu = 0;
    for (auto _ : state) {
        if (paced) {
            state.PauseTiming();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            state.ResumeTiming();
        }
        const double before = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        sources.feed(output, second[next], 2, rate);
        cpu += cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - before - clockCost;
        next = (next + 1) % second.size();
    }
    state.counters["server_cpu_us"] = 1e6 * cpu / double(state.iterations());
    QCoro::waitFor(capture.stop());
}
BENCHMARK(BM_ServerThreadPerStretch)->Arg(0)->Arg(1)->Iterations(3000)->Unit(benchmark::kMicrosecond);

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
        const double before = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        for (int s = 0; s < seconds; ++s) {
            for (const auto &stretch : second)
                sources.feed(output, stretch, 2, rate);
        }
        QCoro::waitFor(capture.stop());
        cpu += cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - before;
    }
    state.counters["cpu_ms_per_audio_s"] = 1000.0 * cpu / double(seconds * state.iterations());
}
BENCHMARK(BM_PathCpuPerSecondOf48kHzStereo)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// How soon stop() returns. Arg 0: after a minute at full speed, then a last second at the
// server's pace, so the worker has caught up when the last stretch arrives: from that
// stretch to stop()'s return (the capture closed, the converter and the encoder flushed,
// the index written). Arg 1: right after a minute pushed at full speed, so stop() also waits
// for the worker to take the whole backlog (which no real meeting builds).
void BM_StopAfterTheLastStretch(benchmark::State &state)
{
    const bool backlog = state.range(0) != 0;
    const auto second = speechLikeSecond();
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        FakeAudioCaptureSources sources;
        SystemAudioCapture capture(&sources);
        if (!test_support::waitTask(capture.start(filePath()))) {
            state.SkipWithError("the capture did not start");
            return;
        }
        for (int s = 0; s < 60; ++s) {
            for (const auto &stretch : second)
                sources.feed(output, stretch, 2, rate);
        }
        if (!backlog) {
            waitForTheWorker();
            playInRealTime(sources, second);
        }
        state.ResumeTiming();
        const auto lastStretch = std::chrono::steady_clock::now();
        QCoro::waitFor(capture.stop());
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - lastStretch)
                     .count();
    }
    state.counters["stop_ms"] = total / double(state.iterations());
}
BENCHMARK(BM_StopAfterTheLastStretch)->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond);

// Two hours pushed through the path in 30 s batches, each taken in by the worker before the
// next (further ahead, the figure would be the worker's queue, not the path), the last
// second at the server's pace, then stop(). Growth between the start and the end: of the
// resident memory as it is, of the resident memory once the allocator gave back its free
// pages (malloc_trim), and of the memory in use (mallinfo2); the peak's growth; stop()'s
// time after the last stretch.
void BM_TwoHoursThroughThePath(benchmark::State &state)
{
    const auto second = speechLikeSecond();
    const int seconds = int(state.range(0));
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
        waitForTheWorker();
        const long rssBefore = processStatusKb("VmRSS");
        const long peakBefore = processStatusKb("VmHWM");
        const double inUseBefore = heapInUseMb();
        malloc_trim(0);
        const long trimmedBefore = processStatusKb("VmRSS");
        for (int s = batch; s < seconds - 1; ++s) {
            for (const auto &stretch : second)
                sources.feed(output, stretch, 2, rate);
            if (s % batch == 0)
                waitForTheWorker();
        }
        waitForTheWorker();
        playInRealTime(sources, second);
        const auto lastStretch = std::chrono::steady_clock::now();
        QCoro::waitFor(capture.stop());
        const auto stopped = std::chrono::steady_clock::now();
        const long rssAfter = processStatusKb("VmRSS");
        const double inUseAfter = heapInUseMb();
        malloc_trim(0);
        const long trimmedAfter = processStatusKb("VmRSS");
        state.counters["rss_growth_MB"] = double(rssAfter - rssBefore) / 1024.0;
        state.counters["trimmed_rss_growth_MB"] = double(trimmedAfter - trimmedBefore) / 1024.0;
        state.counters["in_use_growth_MB"] = inUseAfter - inUseBefore;
        state.counters["peak_growth_MB"] = double(processStatusKb("VmHWM") - peakBefore) / 1024.0;
        state.counters["stop_ms"] = std::chrono::duration<double, std::milli>(stopped - lastStretch).count();
        state.counters["file_MB"] = double(QFile(filePath()).size()) / (1024.0 * 1024.0);
    }
}
BENCHMARK(BM_TwoHoursThroughThePath)->Arg(2 * 3600)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
