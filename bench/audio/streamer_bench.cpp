// The piece streamer: the cost of finding a cut in 20 s of audio, and the wait from the
// release of a 60 s dictation to its text with the relay answering each request in 300 ms,
// against sending the whole take after release.
#include "audio/relay/relay.h"
#include "audio/streamer.h"

#include "fakes/account_doubles.h"
#include "fakes/fake_relay.h"
#include "support/wait_task.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace {

// Speech-like audio: harmonics under a syllable-rate envelope, with a 0.4 s pause every
// `pauseEvery` seconds (none when 0).
std::vector<float> speech(double seconds, double pauseEvery)
{
    const auto n = static_cast<size_t>(seconds * 16000);
    std::vector<float> samples(n);
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / 16000;
        const bool paused = pauseEvery > 0 && std::fmod(t, pauseEvery) > pauseEvery - 0.4;
        const double envelope = 0.6 + 0.4 * std::sin(2 * std::numbers::pi * 4 * t);
        samples[i] = paused ? 0.0f
                            : float(envelope
                                * (0.3 * std::sin(2 * std::numbers::pi * 180 * t)
                                    + 0.1 * std::sin(2 * std::numbers::pi * 720 * t)));
    }
    return samples;
}

void BM_SplitPoint20s(benchmark::State &state)
{
    const bool pause = state.range(0) != 0;
    const std::vector<float> samples = speech(20, pause ? 12 : 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(Streamer::splitPoint(samples, Streamer::earliestSplit, true));
    state.SetLabel(pause ? "pause at 11.6 s" : "no pause, forced cut");
}
BENCHMARK(BM_SplitPoint20s)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// A relay on 127.0.0.1 that answers each request after `perRequest`, or, with
// `perSecondOfAudio`, after that much for each second the request announces.
std::unique_ptr<fakes::FakeRelay> relayAnswering(int perRequest, int perSecondOfAudio)
{
    fakes::resetAccountServices();
    Relay::resetForTesting();
    auto relay = std::make_unique<fakes::FakeRelay>();
    relay->handle([perRequest, perSecondOfAudio](const fakes::RecordedRequest &request) {
        const int seconds = fakes::FakeRelay::field(request, QStringLiteral("secondes")).toInt();
        return fakes::FakeRelay::text(
            QStringLiteral("des mots"), std::chrono::milliseconds(perRequest + perSecondOfAudio * seconds));
    });
    return relay;
}

// Release to text with the streamer: the pieces were sent while the user spoke (their
// answers are in before release); what is timed is finish(), the tail's round trip.
void BM_ReleaseToTextStreamed60s(benchmark::State &state)
{
    const auto relay = relayAnswering(300, 0);
    const auto take = std::make_shared<std::vector<float>>(speech(60, 8));
    for (auto _ : state) {
        Streamer streamer;
        streamer.start([take](qint64 from, qint64 to) {
            const qint64 high = std::min<qint64>(to, qint64(take->size()));
            const qint64 low = std::clamp<qint64>(from, 0, high);
            return std::vector<float>(take->begin() + low, take->begin() + high);
        });
        // The ticks while the user speaks: each cut piece leaves at once.
        for (int i = 0; i < 12; ++i)
            streamer.tick();
        // Their answers come in while the user goes on speaking.
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 600)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        const int pieces = static_cast<int>(relay->posts().size());

        QElapsedTimer released;
        released.start();
        const auto text = test_support::waitTask(streamer.finish());
        state.SetIterationTime(double(released.nsecsElapsed()) / 1e9);
        if (!text.ok() || !text.value())
            state.SkipWithError("the streamer gave no text");
        relay->server.clearRequests();
        state.counters["pieces"] = pieces + 1;
    }
}
BENCHMARK(BM_ReleaseToTextStreamed60s)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// Release to text without the streamer: the whole take is written and sent after release.
// Arg 0: the relay answers in 300 ms whatever the length; arg 1: in 37.5 ms per second of
// audio, the rate of the 8 s pieces above (300 ms each).
void BM_ReleaseToTextWholeFile60s(benchmark::State &state)
{
    const bool proportional = state.range(0) != 0;
    const auto relay = relayAnswering(proportional ? 0 : 300, proportional ? 37 : 0);
    const std::vector<float> take = speech(60, 8);
    for (auto _ : state) {
        QElapsedTimer released;
        released.start();
        const std::optional<QString> file = Streamer::write(take); // the recorder's file at release
        const auto text = test_support::waitTask(
            Relay::transcribe(*file, QStringLiteral("fr"), QString(), std::chrono::seconds(30)));
        state.SetIterationTime(double(released.nsecsElapsed()) / 1e9);
        QFile::remove(*file);
        if (!text.ok())
            state.SkipWithError("the relay gave no text");
    }
    state.SetLabel(proportional ? "relay time proportional to length" : "relay 300 ms per request");
}
BENCHMARK(BM_ReleaseToTextWholeFile60s)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace
