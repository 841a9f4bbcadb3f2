// The live transcript: the wait from a slice's cut to its lines on screen with the relay
// answering in 300 ms (and the time of each step), the cost of one more line among the 300
// shown, and the memory a two-hour meeting watched throughout leaves behind.
#include "meeting_bench_data.h"

#include "audio/relay/relay.h"
#include "meeting/live_display.h"
#include "meeting/live_notes.h"
#include "meeting/live_track.h"

#include "fakes/account_doubles.h"
#include "fakes/fake_relay.h"
#include "fakes/scripted_local_whisper.h"
#include "support/wait_task.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr double pi = 3.14159265358979323846;

double msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// The processor time the whole program has used, in milliseconds (every thread).
double processCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t at = std::min(values.size() - 1, size_t(std::ceil(p * double(values.size())) - 1));
    return values[at];
}

// Speech-like audio at 16 kHz, mono.
std::vector<float> speech(double seconds)
{
    std::vector<float> samples(size_t(seconds * 16000));
    for (size_t i = 0; i < samples.size(); ++i) {
        const double t = double(i) / 16000;
        samples[i] = float((0.6 + 0.4 * std::sin(2 * pi * 4 * t)) * 0.3 * std::sin(2 * pi * 180 * t));
    }
    return samples;
}

QJsonArray segmentsOf(int count, int words)
{
    QJsonArray segments;
    for (int s = 0; s < count; ++s) {
        QStringList text;
        for (int w = 0; w < words; ++w)
            text << QStringLiteral("mot%1").arg((s * words + w) % 97);
        segments.append(QJsonObject{{QStringLiteral("debut"), s * 4.0},
            {QStringLiteral("fin"), s * 4.0 + 3.5}, {QStringLiteral("texte"), text.join(u' ')}});
    }
    return segments;
}

std::unique_ptr<fakes::FakeRelay> relayAnswering(std::chrono::milliseconds delay, QJsonArray segments,
    std::shared_ptr<std::atomic<Clock::rep>> arrived = nullptr,
    std::shared_ptr<std::atomic<double>> arrivedCpu = nullptr)
{
    fakes::resetAccountServices();
    Relay::resetForTesting();
    auto relay = std::make_unique<fakes::FakeRelay>();
    relay->handle([delay, segments, arrived, arrivedCpu](const fakes::RecordedRequest &) {
        if (arrived)
            arrived->store(Clock::now().time_since_epoch().count());
        if (arrivedCpu)
            arrivedCpu->store(processCpuMs());
        fakes::ScriptedAnswer answer = fakes::FakeRelay::timed(QStringLiteral("texte"), segments);
        answer.delay = delay;
        return answer;
    });
    return relay;
}

// Runs the loop until `done`, sleeping between events, so that the main thread's processor
// time is only what the live transcript makes it do.
bool runUntil(const std::function<bool()> &done, int milliseconds = 10'000)
{
    const QDeadlineTimer deadline(milliseconds);
    QTimer tick; // wakes the loop to see the deadline
    tick.start(20);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return done();
}

// From the moment the other participants' track cuts a 21 s slice at a pause to the moment its
// lines reach the panel, the relay answering each request after 300 ms. The steps: the slice
// finished as AAC on the track's worker; handed to the main thread, read and sent (token,
// form) until the relay has the request; the relay's 300 ms; the answer read, placed,
// echo-filtered and shown. Each iteration is one slice (50 in all). Audio comes far faster
// than in a call, so before the cut the track's worker is let finish what it was given, as it
// would have while the slice was spoken. Each step also gives the processor time the whole
// program spent in it (`*_cpu_*`), which holds up better than wall time on a busy machine.
void BM_LiveSliceCutToLines(benchmark::State &state)
{
    auto arrived = std::make_shared<std::atomic<Clock::rep>>(0);
    auto arrivedCpu = std::make_shared<std::atomic<double>>(0);
    const auto relay = relayAnswering(std::chrono::milliseconds(300), segmentsOf(5, 12), arrived, arrivedCpu);
    fakes::ScriptedLocalWhisper model(LocalWhisper::State::Waiting);
    LiveNotes::Setup setup;
    setup.model = &model;
    LiveNotes notes(0, LiveMicrophone::Factory(), setup);
    int shownTimes = 0;
    Clock::time_point shownAt;
    double shownCpu = 0;
    notes.onLines = [&](QList<MeetingLine>) {
        shownAt = Clock::now();
        shownCpu = processCpuMs();
        ++shownTimes;
    };
    notes.setWatching(true);
    const std::shared_ptr<LiveTrack> track = notes.system();
    auto encoded = std::make_shared<std::atomic<Clock::rep>>(0);
    auto encodedCpu = std::make_shared<std::atomic<double>>(0);
    const auto handOver = track->onChunk;
    track->onChunk = [handOver, encoded, encodedCpu](const LiveChunk &chunk) {
        encoded->store(Clock::now().time_since_epoch().count());
        encodedCpu->store(processCpuMs());
        handOver(chunk);
    };
    const std::vector<float> talk = speech(21);
    // A pause is cut at its third quiet tenth of a second.
    const std::vector<float> tenth(1600, 0.0f);
    const std::vector<float> restOfPause(3200, 0.0f);

    std::vector<double> total, encoding, sending, showing;
    std::vector<double> totalCpu, encodingCpu, sendingCpu, showingCpu;
    for (auto _ : state) {
        const int before = shownTimes;
        track->feed(talk, 1, 16000, std::nullopt);
        track->feed(tenth, 1, 16000, std::nullopt);
        track->feed(tenth, 1, 16000, std::nullopt);
        track->drainForTest();
        const double cutCpu = processCpuMs();
        const Clock::time_point cut = Clock::now();
        track->feed(tenth, 1, 16000, std::nullopt);
        track->feed(restOfPause, 1, 16000, std::nullopt);
        if (!runUntil([&] { return shownTimes > before; })) {
            state.SkipWithError("no lines");
            break;
        }
        const Clock::time_point written{Clock::duration(encoded->load())};
        const Clock::time_point received{Clock::duration(arrived->load())};
        total.push_back(msBetween(cut, shownAt));
        encoding.push_back(msBetween(cut, written));
        sending.push_back(msBetween(written, received));
        showing.push_back(msBetween(received, shownAt) - 300);
        totalCpu.push_back(shownCpu - cutCpu);
        encodingCpu.push_back(encodedCpu->load() - cutCpu);
        sendingCpu.push_back(arrivedCpu->load() - encodedCpu->load());
        showingCpu.push_back(shownCpu - arrivedCpu->load());
        state.SetIterationTime(msBetween(cut, shownAt) / 1000);
    }
    state.counters["p50_ms"] = percentile(total, 0.5);
    state.counters["p99_ms"] = percentile(total, 0.99);
    state.counters["encode_p50_ms"] = percentile(encoding, 0.5);
    state.counters["encode_p99_ms"] = percentile(encoding, 0.99);
    state.counters["send_p50_ms"] = percentile(sending, 0.5);
    state.counters["answer_to_screen_p50_ms"] = percentile(showing, 0.5);
    state.counters["cpu_p50_ms"] = percentile(totalCpu, 0.5);
    state.counters["encode_cpu_p50_ms"] = percentile(encodingCpu, 0.5);
    state.counters["send_cpu_p50_ms"] = percentile(sendingCpu, 0.5);
    state.counters["answer_to_screen_cpu_p50_ms"] = percentile(showingCpu, 0.5);
    notes.stop();
}
BENCHMARK(BM_LiveSliceCutToLines)->Iterations(50)->UseManualTime()->Unit(benchmark::kMillisecond);

// One more line among the 300 shown: inserted in time order, the kept lines echo-filtered,
// the oldest dropped.
void BM_AddLineTo300Shown(benchmark::State &state)
{
    const QList<MeetingLine> lines = meeting_bench::twoHourLines(2400);
    LiveDisplay display;
    display.add(lines.mid(0, 300));
    qsizetype next = 300;
    for (auto _ : state) {
        display.add({lines[next]});
        next = next + 1 < lines.size() ? next + 1 : 300;
        benchmark::DoNotOptimize(display.shown().size());
    }
    state.counters["shown"] = double(display.shown().size());
}
BENCHMARK(BM_AddLineTo300Shown)->Unit(benchmark::kMicrosecond);

// A two-hour meeting watched throughout: 25 s slices on both sides (576 in all), each
// answered with 5 lines of 12 words. What stays on the heap afterwards is the record's lines
// and the 300 shown; every slice file is gone once transcribed.
void BM_TwoHourMeetingWatchedMemory(benchmark::State &state)
{
    const auto relay = relayAnswering(std::chrono::milliseconds(0), segmentsOf(5, 12));
    fakes::ScriptedLocalWhisper model(LocalWhisper::State::Waiting);
    for (auto _ : state) {
        malloc_trim(0);
        const size_t heapBefore = mallinfo2().uordblks;
        LiveNotes::Setup setup;
        setup.model = &model;
        auto notes = std::make_unique<LiveNotes>(0, LiveMicrophone::Factory(), setup);
        int answered = 0;
        notes->onLines = [&](QList<MeetingLine>) { ++answered; };
        notes->setWatching(true);
        int filesLeft = 0;
        const int perSide = 2 * 3600 / 25;
        for (int n = 0; n < perSide; ++n) {
            for (const auto &[who, slug] : {std::pair{QStringLiteral("Toi"), QStringLiteral("micro")},
                     std::pair{QStringLiteral("Participants"), QStringLiteral("son")}}) {
                const QString path
                    = QDir(notes->folder()).filePath(QStringLiteral("%1-%2.m4a").arg(slug).arg(n));
                QFile file(path);
                if (file.open(QIODevice::WriteOnly))
                    file.write(QByteArray(60'000, 'a')); // about 20 s at 24 kbit/s
                file.close();
                notes->system()->onChunk(LiveChunk{path, n * 25.0, 25.0, who, 0.5f, QStringLiteral("pause")});
            }
            const int expected = 2 * (n + 1);
            if (!runUntil([&] { return answered >= expected; })) {
                state.SkipWithError("a slice got no answer");
                return;
            }
            // The scripted relay keeps every request it received; that is not ours to count.
            relay->server.clearRequests();
        }
        filesLeft = int(QDir(notes->folder()).entryList(QDir::Files).size());
        malloc_trim(0);
        const size_t heapAfter = mallinfo2().uordblks;
        state.counters["heap_growth_MB"] = double(heapAfter - heapBefore) / (1024.0 * 1024.0);
        state.counters["slices"] = double(answered);
        state.counters["slice_files_left"] = double(filesLeft);
        const LiveRecord record = test_support::waitTask(notes->finish());
        state.counters["lines_recorded"] = double(record.mine.lines.size() + record.theirs.lines.size());
    }
}
BENCHMARK(BM_TwoHourMeetingWatchedMemory)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
