// The louder copy of a quiet take (whisper mode, or a peak under 0.35), for a 10-minute
// hands-free take: made on the caller's thread, it holds that thread for the whole decode and
// encode; made on a worker, the main thread's longest stall while it is made is what counts
// (goal: at most 16 ms, one frame).
#include "audio/capture/recorder.h"
#include "platform/folders.h"
#include "platform/m4a_writer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <QCoro/QCoroTask>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <numbers>

namespace {

constexpr int rate = 16000;
constexpr int takeSeconds = 600;

// Ten minutes of quiet speech-like sound (peak about 0.1), written once.
QString quietTake()
{
    static const QString path = [] {
        const QString file = platform::folders::privateTempDir() + QStringLiteral("/quiet-take.m4a");
        QFile::remove(file);
        std::unique_ptr<platform::M4aWriter> writer = platform::M4aWriter::create(file, rate, 1);
        std::vector<float> block(320);
        for (qint64 at = 0; at < qint64(takeSeconds) * rate; at += qint64(block.size())) {
            for (size_t i = 0; i < block.size(); ++i) {
                const double t = double(at + qint64(i)) / rate;
                const double envelope = 0.5 + 0.5 * std::sin(2 * std::numbers::pi * 4 * t);
                block[i] = float(0.1 * envelope
                    * (0.7 * std::sin(2 * std::numbers::pi * 180 * t)
                        + 0.3 * std::sin(2 * std::numbers::pi * 720 * t)));
            }
            writer->write(block.data(), qsizetype(block.size()));
        }
        writer->finish();
        return file;
    }();
    return path;
}

void BM_LouderCopyOnTheCallersThread(benchmark::State &state)
{
    const QString take = quietTake();
    for (auto _ : state) {
        const QString louder = audio::Recorder::normalized(take);
        if (louder == take)
            state.SkipWithError("no louder copy was made");
    }
}
BENCHMARK(BM_LouderCopyOnTheCallersThread)->Unit(benchmark::kMillisecond)->Iterations(3);

// The processor time the calling thread has used, in milliseconds: unlike the wall clock, it
// does not count the time another program held the processor.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The main thread keeps turning its event loop while the copy is made: its longest turn
// (the start of the work included) is the longest the user could have waited on it. On a
// loaded machine the wall-clock turn also holds the time the scheduler gave other programs;
// the turn's processor time is the main thread's own work.
void BM_LouderCopyOnAWorker(benchmark::State &state)
{
    const QString take = quietTake();
    double longestMs = 0;
    double longestCpuMs = 0;
    for (auto _ : state) {
        bool done = false;
        QString louder;
        QElapsedTimer turn;
        turn.start();
        double cpuAtStart = threadCpuMs();
        QCoro::Task<QString> making = audio::Recorder::normalizedElsewhere(take);
        QCoro::connect(std::move(making), qApp, [&](const QString &made) {
            louder = made;
            done = true;
        });
        longestMs = std::max(longestMs, double(turn.nsecsElapsed()) / 1e6);
        longestCpuMs = std::max(longestCpuMs, threadCpuMs() - cpuAtStart);
        while (!done) {
            turn.restart();
            cpuAtStart = threadCpuMs();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            longestMs = std::max(longestMs, double(turn.nsecsElapsed()) / 1e6);
            longestCpuMs = std::max(longestCpuMs, threadCpuMs() - cpuAtStart);
        }
        if (louder == take)
            state.SkipWithError("no louder copy was made");
    }
    state.counters["longest_main_thread_turn_ms"] = longestMs;
    state.counters["longest_main_thread_turn_cpu_ms"] = longestCpuMs;
    // The same loop with nothing to wait for, as long: what the machine itself costs a turn
    // (another program taking the processor), for comparison.
    // A loaded machine (or a virtual one whose processor the host takes back) charges even
    // an empty turn some milliseconds of processor time.
    double idleMs = 0;
    double idleCpuMs = 0;
    QElapsedTimer idle;
    idle.start();
    QElapsedTimer turn;
    while (idle.elapsed() < 3000) {
        turn.restart();
        const double cpuAtStart = threadCpuMs();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        idleMs = std::max(idleMs, double(turn.nsecsElapsed()) / 1e6);
        idleCpuMs = std::max(idleCpuMs, threadCpuMs() - cpuAtStart);
    }
    state.counters["longest_idle_turn_ms"] = idleMs;
    state.counters["longest_idle_turn_cpu_ms"] = idleCpuMs;
}
BENCHMARK(BM_LouderCopyOnAWorker)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
