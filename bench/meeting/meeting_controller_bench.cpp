// The meeting controller's own work on the main thread, over doubles of its parts: one
// detection poll (with its clock steps) while a call is recorded, an offer's acceptance up
// to "recording", and stop() up to "processing". The real parts' costs (the call list's
// read: BM_UsingMicReadsTheSnapshot; opening the microphone) come on top.
#include "meeting/meeting_controller.h"
#include "meeting/meeting_store.h"

#include "fakes/manual_timeline.h"
#include "platform/clock.h"

#include <benchmark/benchmark.h>

namespace {

class QuietMic final : public MeetingMicrophone {
public:
    bool fellBack() const override { return false; }
    QString listeningTo() const override { return QStringLiteral("Micro interne"); }
    void keepAlive(double) override { }
    void stop() override { }
};

QCoro::Task<std::unique_ptr<MeetingMicrophone>> openMic(QString)
{
    co_return std::make_unique<QuietMic>();
}

// Work that never ends: the bench measures the controller, not the summary.
QCoro::Task<Meeting> neverEnds(Meeting meeting)
{
    co_await std::suspend_always{};
    co_return meeting;
}

MeetingParts parts(fakes::ManualTimeline &timeline)
{
    MeetingParts parts;
    parts.timeline = &timeline;
    parts.clock = &platform::Clock::system();
    const QList<CallApp> calls{{QStringLiteral("us.zoom.xos"), QStringLiteral("Zoom")},
        {QStringLiteral("org.mozilla.firefox"), QStringLiteral("Firefox")}};
    parts.callsUsingMic = [calls] { return calls; };
    parts.callsHoldingMic = [calls] { return calls; };
    parts.callPath = [](const QString &) { return QStringLiteral("/usr/share/applications/zoom.desktop"); };
    parts.signedIn = [] { return true; };
    parts.microphone = [](QString path) { return openMic(std::move(path)); };
    parts.processor = [](Meeting meeting, double, bool, std::optional<LiveRecord>,
                          MeetingProcessor::Progress) { return neverEnds(std::move(meeting)); };
    return parts;
}

void BM_PollWhileRecordingACall(benchmark::State &state)
{
    fakes::ManualTimeline timeline;
    MeetingController controller(parts(timeline));
    controller.startWatching();
    timeline.advance(6000);
    // The offer is accepted: every poll looks for the watched call.
    controller.start(QString(), QString());
    for (auto _ : state)
        timeline.advance(2000); // one poll and two clock steps
    state.counters["recording"] = controller.recording() ? 1 : 0;
    state.counters["watching"] = controller.watchedCall() ? 1 : 0;
    MeetingStore::flush();
}
// Fewer polls than the two hours after which a recording ends.
BENCHMARK(BM_PollWhileRecordingACall)->Unit(benchmark::kMicrosecond)->Iterations(3000);

void BM_AcceptThenStop(benchmark::State &state)
{
    fakes::ManualTimeline timeline;
    MeetingController controller(parts(timeline));
    const bool stopping = state.range(0) == 1;
    for (auto _ : state) {
        if (stopping) {
            state.PauseTiming();
            controller.start(QString(), QString());
            state.ResumeTiming();
            controller.stop();
        } else {
            controller.start(QString(), QString());
            state.PauseTiming();
            controller.stop();
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(controller.currentPhase());
    }
    state.SetLabel(stopping ? "stop() to processing" : "start() to recording");
    MeetingStore::flush();
}
BENCHMARK(BM_AcceptThenStop)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(200);

} // namespace
