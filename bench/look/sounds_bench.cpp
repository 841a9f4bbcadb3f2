// Interface sounds: synthesis runs once per name; a repeated play must cost only a rewind
// and a start.
#include "look/sounds.h"
#include "look/wav.h"
#include "platform/sound_output.h"

#include <benchmark/benchmark.h>

namespace {

// An output whose players do nothing, so only our own work is measured.
class SilentOutput final : public platform::SoundOutput {
    class Player final : public platform::SoundPlayer {
        void prepare() override { }
        void rewind() override { }
        void play() override { }
    };

public:
    std::unique_ptr<platform::SoundPlayer> makePlayer(const QString &, const QByteArray &) override
    {
        return std::make_unique<Player>();
    }
};

void synthesiseTick(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(look::wav(look::Sounds::tick()));
}
BENCHMARK(synthesiseTick)->Unit(benchmark::kMicrosecond);

void synthesiseDone(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(look::wav(look::Sounds::done()));
}
BENCHMARK(synthesiseDone)->Unit(benchmark::kMicrosecond);

void playCachedTick(benchmark::State &state)
{
    platform::SoundOutput::install(std::make_unique<SilentOutput>());
    look::Sounds::resetForTesting();
    look::Sounds::play(QStringLiteral("tick"), look::Sounds::tick());
    for (auto _ : state)
        look::Sounds::play(QStringLiteral("tick"), look::Sounds::tick());
    look::Sounds::resetForTesting();
}
BENCHMARK(playCachedTick)->Unit(benchmark::kNanosecond);

} // namespace
