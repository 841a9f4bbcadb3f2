// The end of a one-hour meeting: two one-hour recordings through the end-of-meeting work
// against a relay on 127.0.0.1 that answers every request after 300 ms (a realistic timed
// transcript for each track, a summary for each part), with the summary's pauses at 0. What
// counts is our own time beyond the relay's, each step's share of it, and the memory it
// takes; plus one 10-minute gap extract on its own.
#include "meeting/live_reuse.h"
#include "meeting/meeting_processor.h"
#include "meeting/meeting_store.h"
#include "meeting/meeting_tracks.h"
#include "meeting_bench_data.h"

#include "audio/local_whisper.h"
#include "audio/relay/relay.h"
#include "fakes/account_doubles.h"
#include "fakes/fake_relay.h"
#include "fakes/scripted_local_whisper.h"
#include "platform/folders.h"
#include "platform/m4a_writer.h"
#include "platform/timeline.h"

#include <benchmark/benchmark.h>

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QTimer>

#include <atomic>
#include <cmath>
#include <fstream>
#include <string>

namespace {

// Length in seconds of each fixture recording and of each scripted transcript.
constexpr double hour = 3600;
// Every scripted answer waits this long; the relay share below is computed from it.
constexpr std::chrono::milliseconds relayDelay{300};

// Kilobytes of /proc/self/status's `field` ("VmRSS", "VmHWM").
long memoryKb(const std::string &field)
{
    // A missing field or an unreadable file gives 0. std::stol skips the spaces after the colon
    // and stops at " kB": "VmRSS:   123456 kB" gives 123456.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // rfind at position 0 is a prefix test; the colon keeps a longer field name from matching.
        if (line.rfind(field + ":", 0) == 0)
            return std::stol(line.substr(field.size() + 1));
    }
    return 0;
}

// Lets the next VmHWM reading start from the current resident size.
void resetPeak()
{
    // A temporary stream: if it cannot open, nothing is written and the peak keeps its earlier
    // high mark.
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The two recordings' paths and combined size; bytes stays 0 when the write or the copy failed,
// which both benchmarks treat as no fixture.
struct Fixture {
    QString mic;
    QString sound;
    qint64 bytes = 0;
};

const Fixture &fixture(const Meeting &meeting)
{
    // Static: built once per process from the first caller's meeting; later calls get the same
    // files whatever meeting they pass. The sound track is a byte copy of the mic track.
    static Fixture made = [&] {
        Fixture f{MeetingStore::micRecording(meeting.id), MeetingStore::soundRecording(meeting.id), 0};
        if (meeting_bench::writeSpeechLikeRecording(f.mic, hour) && QFile::copy(f.mic, f.sound))
            f.bytes = QFileInfo(f.mic).size() + QFileInfo(f.sound).size();
        return f;
    }();
    return made;
}

void BM_ProcessOneHourMeeting(benchmark::State &state)
{
    fakes::resetAccountServices();
    platform::Timeline::install(std::make_unique<meeting_bench::ImmediateTimeline>());
    LocalWhisper::install(std::make_unique<fakes::ScriptedLocalWhisper>(LocalWhisper::State::Failed));
    fakes::FakeRelay relay;
    const fakes::ScriptedAnswer mine = fakes::FakeRelay::timed(
        QStringLiteral("…"), meeting_bench::segmentsEverySixSeconds(QStringLiteral("moi"), hour));
    const fakes::ScriptedAnswer theirs = fakes::FakeRelay::timed(
        QStringLiteral("…"), meeting_bench::segmentsEverySixSeconds(QStringLiteral("eux"), hour));
    const QString summary = QStringLiteral(
        R"({"titre":"Budget","resume":["Le budget est revu."],"decisions":["Livraison fixée"],"actions":[]})");
    // The request form names the file: "-micro.m4a" gets the user's transcript, "-son.m4a" the
    // other side's, anything else the summary JSON.
    relay.handle([=](const fakes::RecordedRequest &request) {
        fakes::ScriptedAnswer answer = request.body.contains("-micro.m4a") ? mine
            : request.body.contains("-son.m4a")                            ? theirs
                                                                           : fakes::FakeRelay::text(summary);
        answer.delay = relayDelay;
        return answer;
    });

    // A default meeting, whose id names the recordings the fixture writes.
    Meeting meeting;
    const Fixture &files = fixture(meeting);
    if (files.bytes == 0) {
        state.SkipWithError("no fixture");
        return;
    }
    double total = 0;
    Meeting done;
    long growth = 0;
    for (auto _ : state) {
        relay.server.clearRequests();
        const long before = memoryKb("VmRSS");
        // Peak growth is measured from the resident size just before processing starts.
        resetPeak();
        QElapsedTimer elapsed;
        elapsed.start();
        // waitFor keeps running the event loop until the coroutine finishes, so the relay's delays
        // fall inside this time.
        done = QCoro::waitFor(MeetingProcessor::process(meeting, 0, true, std::nullopt, {}));
        total = double(elapsed.nsecsElapsed()) / 1e9;
        growth = memoryKb("VmHWM") - before;
    }
    // The two tracks are sent side by side: one 300 ms wait for both; the summary's requests
    // one after the other.
    const int requests = int(relay.posts().size());
    // Example: two track requests sharing one wait plus three summary requests make 5 requests, 4
    // waits, 1.2 s.
    const double relayShare = (requests - 1) * double(relayDelay.count()) / 1000;
    state.counters["total_s"] = total;
    state.counters["relay_s"] = relayShare;
    state.counters["own_s"] = total - relayShare;
    state.counters["requests"] = requests;
    state.counters["lines"] = double(done.lines.size());
    state.counters["recordings_MB"] = double(files.bytes) / 1e6;
    // Kilobytes to megabytes.
    state.counters["peak_growth_MB"] = double(growth) / 1e3;
    if (done.status != meeting_status::done)
        state.SkipWithError("the meeting did not complete");
}
BENCHMARK(BM_ProcessOneHourMeeting)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The steps of our own share, each alone.
void BM_StepsOfOneHour(benchmark::State &state)
{
    Meeting meeting;
    const Fixture &files = fixture(meeting);
    const QString extract = platform::folders::privateTempDir() + QStringLiteral("/bench-trou.m4a");
    double durations = 0, reading = 0, cutting = 0, echo = 0;
    long cutGrowth = 0;
    QList<MeetingLine> lines;
    for (int i = 0; i < 1200; ++i)
        lines.append({i * 3.0, i % 2 ? QStringLiteral("Toi") : QStringLiteral("Participants"),
            QStringLiteral("on reprend le point %1 du budget avec l'équipe").arg(i / 2)});
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        benchmark::DoNotOptimize(
            meeting_tracks::recordingSeconds(files.mic) + meeting_tracks::recordingSeconds(files.sound));
        durations = double(t.nsecsElapsed()) / 1e9;
        t.restart();
        QFile in(files.mic);
        // Reads the whole mic track into memory, to compare with the probe above.
        in.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(in.readAll().size());
        reading = double(t.nsecsElapsed()) / 1e9;
        const long before = memoryKb("VmRSS");
        resetPeak();
        t.restart();
        // The gap from 1200 s to 1800 s, ten minutes, written to its own file.
        const bool cut = LiveReuse::extract(files.mic, 1200, 1800, extract);
        cutting = double(t.nsecsElapsed()) / 1e9;
        cutGrowth = memoryKb("VmHWM") - before;
        if (!cut)
            state.SkipWithError("the extract failed");
        t.restart();
        benchmark::DoNotOptimize(MeetingProcessor::withoutEcho(lines).size());
        echo = double(t.nsecsElapsed()) / 1e9;
    }
    // Only the extract is removed; the fixture recordings stay for later runs in this process.
    QFile::remove(extract);
    state.counters["durations_s"] = durations;
    state.counters["read_one_track_s"] = reading;
    state.counters["extract_10min_s"] = cutting;
    state.counters["extract_growth_MB"] = double(cutGrowth) / 1e3;
    state.counters["echo_2400_lines_s"] = echo;
}
BENCHMARK(BM_StepsOfOneHour)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
