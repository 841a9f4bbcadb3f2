// The main thread while the end-of-meeting work starts on a two-hour meeting: two two-hour
// recordings written as the recorders write them (fragmented, so their header tells no length
// and reading their length means reading them through), sent whole to a relay on 127.0.0.1
// that answers each request after 300 ms. A precise 1 ms timer ticks on the main thread; the
// longest gap between two ticks is the longest stall, and the main thread's own processor time
// between two ticks the longest it was kept busy. "idle" is the loop doing nothing, for the
// machine's load; "start" runs from the call of the work until the relay has received both
// recordings; "whole" to the work's end (the answers read, the summary). For comparison,
// the time one recording's length takes to read, which the main thread paid per recording
// when it measured them itself. The recordings are made once per run in the private
// temporary folder, never kept.
#include "meeting/meeting_processor.h"
#include "meeting/meeting_store.h"
#include "meeting/meeting_tracks.h"
#include "meeting_bench_data.h"

#include "account/device.h"
#include "audio/local_whisper.h"
#include "fakes/account_doubles.h"
#include "fakes/fake_relay.h"
#include "fakes/scripted_local_whisper.h"
#include "platform/m4a_writer.h"
#include "platform/timeline.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace {

constexpr double twoHoursOfAudio = 7200;
constexpr std::chrono::milliseconds startRelayDelay{300};

// How long the main thread's event loop went without turning, from a precise timer that asks
// to tick every millisecond. The wall-clock gap between two ticks counts the time the thread
// waited for a processor too, which a loaded machine adds; the thread's own processor time
// between two ticks is the work that held the loop, whatever the load. "Held" is the gap less
// the time the kernel kept the thread waiting on a run queue (/proc/thread-self/schedstat):
// its own work plus any time it slept on a file, a lock or a disk, which a stall that is the
// program's shows whatever the machine's load.
class MainThreadStalls {
public:
    MainThreadStalls()
    {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
        clock_.start();
        restart();
        timer_.start();
    }
    void restart()
    {
        lastWall_ = clock_.nsecsElapsed();
        lastCpu_ = threadCpuNs();
        lastQueued_ = queuedNs();
        longestWall_ = 0;
        longestCpu_ = 0;
        longestHeld_ = 0;
    }
    // Milliseconds, the gap measured up to now included.
    double longestWallMs()
    {
        tick();
        return double(longestWall_) / 1e6;
    }
    double longestBusyMs()
    {
        tick();
        return double(longestCpu_) / 1e6;
    }
    double longestHeldMs()
    {
        tick();
        return double(longestHeld_) / 1e6;
    }

private:
    static qint64 threadCpuNs()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
    }
    // The nanoseconds this thread has spent runnable but waiting for a processor (the second
    // field of its schedstat); 0 where the kernel does not keep them.
    static qint64 queuedNs()
    {
        FILE *stat = std::fopen("/proc/thread-self/schedstat", "r");
        if (!stat)
            return 0;
        long long running = 0, waiting = 0;
        const int read = std::fscanf(stat, "%lld %lld", &running, &waiting);
        std::fclose(stat);
        return read == 2 ? qint64(waiting) : 0;
    }
    void tick()
    {
        const qint64 wall = clock_.nsecsElapsed();
        const qint64 cpu = threadCpuNs();
        const qint64 queued = queuedNs();
        longestWall_ = std::max(longestWall_, wall - lastWall_);
        longestCpu_ = std::max(longestCpu_, cpu - lastCpu_);
        longestHeld_ = std::max(longestHeld_, (wall - lastWall_) - (queued - lastQueued_));
        lastWall_ = wall;
        lastCpu_ = cpu;
        lastQueued_ = queued;
    }

    QTimer timer_;
    QElapsedTimer clock_;
    qint64 lastWall_ = 0;
    qint64 lastCpu_ = 0;
    qint64 longestWall_ = 0;
    qint64 longestCpu_ = 0;
    qint64 lastQueued_ = 0;
    qint64 longestHeld_ = 0;
};

// Turns the main thread's loop for `ms`, doing nothing else.
void idleFor(int ms)
{
    QElapsedTimer idle;
    idle.start();
    while (idle.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

struct TwoHourRecordings {
    Meeting meeting;
    qint64 bytes = 0;
};

const TwoHourRecordings &twoHourRecordings()
{
    static const TwoHourRecordings made = [] {
        TwoHourRecordings m;
        const QString mic = MeetingStore::micRecording(m.meeting.id);
        const QString sound = MeetingStore::soundRecording(m.meeting.id);
        if (meeting_bench::writeSpeechLikeRecording(
                mic, twoHoursOfAudio, platform::M4aWriter::Layout::Fragmented)
            && QFile::copy(mic, sound))
            m.bytes = QFileInfo(mic).size() + QFileInfo(sound).size();
        return m;
    }();
    return made;
}

void BM_TwoHourMeetingStartKeepsTheMainThreadFree(benchmark::State &state)
{
    const TwoHourRecordings &fixture = twoHourRecordings();
    if (fixture.bytes == 0) {
        state.SkipWithError("the recordings could not be written");
        return;
    }
    fakes::resetAccountServices();
    // The computer's identifier, which every request carries, ready as on a computer that
    // used Parlio before: without a machine id (as here) its fallback is made and saved once,
    // with a flush to disk, at the very first request ever, which is no meeting's end.
    benchmark::DoNotOptimize(Device::hash());
    platform::Timeline::install(std::make_unique<meeting_bench::ImmediateTimeline>());
    LocalWhisper::install(std::make_unique<fakes::ScriptedLocalWhisper>(LocalWhisper::State::Failed));
    fakes::FakeRelay relay;
    const fakes::ScriptedAnswer mine = fakes::FakeRelay::timed(
        QStringLiteral("…"), meeting_bench::segmentsEverySixSeconds(QStringLiteral("moi"), twoHoursOfAudio));
    const fakes::ScriptedAnswer theirs = fakes::FakeRelay::timed(
        QStringLiteral("…"), meeting_bench::segmentsEverySixSeconds(QStringLiteral("eux"), twoHoursOfAudio));
    const QString summary = QStringLiteral(
        R"({"titre":"Budget","resume":["Le budget est revu."],"decisions":[],"actions":[]})");
    relay.handle([=](const fakes::RecordedRequest &request) {
        fakes::ScriptedAnswer answer = request.body.contains("-micro.m4a") ? mine
            : request.body.contains("-son.m4a")                            ? theirs
                                                                           : fakes::FakeRelay::text(summary);
        answer.delay = startRelayDelay;
        return answer;
    });

    double startWall = 0, startBusy = 0, startHeld = 0, wholeWall = 0, wholeBusy = 0, wholeHeld = 0;
    double idleWall = 0, startSeconds = 0;
    Meeting done;
    for (auto _ : state) {
        relay.server.clearRequests();
        MainThreadStalls stalls;
        // The loop alone first, for as long as the start takes: what the machine's load adds.
        idleFor(2000);
        idleWall = stalls.longestWallMs();
        stalls.restart();
        QElapsedTimer elapsed;
        elapsed.start();
        bool finished = false;
        QObject context;
        QCoro::connect(MeetingProcessor::process(fixture.meeting, 0, true, std::nullopt, {}), &context,
            [&](Meeting meeting) {
                done = std::move(meeting);
                finished = true;
            });
        // The timer's ticks keep the loop turning.
        while (!finished && relay.posts().size() < 2)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        startWall = stalls.longestWallMs();
        startBusy = stalls.longestBusyMs();
        startHeld = stalls.longestHeldMs();
        startSeconds = double(elapsed.nsecsElapsed()) / 1e9;
        while (!finished)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        wholeWall = std::max(startWall, stalls.longestWallMs());
        wholeBusy = std::max(startBusy, stalls.longestBusyMs());
        wholeHeld = std::max(startHeld, stalls.longestHeldMs());
    }
    QElapsedTimer measuring;
    measuring.start();
    benchmark::DoNotOptimize(
        meeting_tracks::recordingSeconds(MeetingStore::micRecording(fixture.meeting.id)));
    const double oneLength = double(measuring.nsecsElapsed()) / 1e6;

    state.counters["idle_longest_stall_ms"] = idleWall;
    state.counters["start_longest_stall_ms"] = startWall;
    state.counters["start_longest_busy_ms"] = startBusy;
    state.counters["start_longest_held_ms"] = startHeld;
    state.counters["start_s"] = startSeconds;
    state.counters["whole_longest_stall_ms"] = wholeWall;
    state.counters["whole_longest_busy_ms"] = wholeBusy;
    state.counters["whole_longest_held_ms"] = wholeHeld;
    state.counters["length_of_one_recording_ms"] = oneLength;
    state.counters["recordings_MB"] = double(fixture.bytes) / 1e6;
    state.counters["lines"] = double(done.lines.size());
    if (done.status != meeting_status::done)
        state.SkipWithError("the meeting did not complete");
}
BENCHMARK(BM_TwoHourMeetingStartKeepsTheMainThreadFree)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
