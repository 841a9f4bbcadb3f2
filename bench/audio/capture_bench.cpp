// The cost of recording: encoding a minute of 16 kHz audio to m4a, and the capture path's
// work (loudest channel, level, conversion to 16 kHz, encoding, kept samples) per second of
// 48 kHz stereo audio.
#include "audio/capture/device_input.h"
#include "audio/capture/device_recorder.h"
#include "platform/audio_capture.h"
#include "platform/folders.h"
#include "platform/m4a_writer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

namespace {

std::vector<float> speechLike(int frames, int rate, int channels)
{
    std::vector<float> samples(size_t(frames) * size_t(channels));
    for (int f = 0; f < frames; ++f) {
        const double t = double(f) / rate;
        // A few harmonics under a syllable-rate envelope.
        const double envelope = 0.5 + 0.5 * std::sin(2 * std::numbers::pi * 4 * t);
        const float value = float(envelope
            * (0.3 * std::sin(2 * std::numbers::pi * 180 * t) + 0.1 * std::sin(2 * std::numbers::pi * 720 * t)
                + 0.05 * std::sin(2 * std::numbers::pi * 2500 * t)));
        for (int c = 0; c < channels; ++c)
            samples[size_t(f) * size_t(channels) + size_t(c)] = c == channels - 1 ? value : value * 0.1f;
    }
    return samples;
}

void BM_EncodeOneMinuteAt16kHz(benchmark::State &state)
{
    const std::vector<float> minute = speechLike(60 * 16000, 16000, 1);
    const QString path = platform::folders::privateTempDir() + QStringLiteral("/bench.m4a");
    for (auto _ : state) {
        auto writer = platform::M4aWriter::create(path, 16000, 1);
        // 20 ms blocks, as the capture delivers them.
        for (size_t at = 0; at < minute.size(); at += 320)
            writer->write(minute.data() + at, qsizetype(std::min<size_t>(320, minute.size() - at)));
        writer->finish();
    }
    state.counters["audio_s_per_s"]
        = benchmark::Counter(60.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EncodeOneMinuteAt16kHz)->Unit(benchmark::kMillisecond);

// A source that is never fed: the benchmark hands blocks to the recorder's write step itself.
class SilentSources final : public platform::AudioCaptureSources {
    class Idle final : public platform::AudioCapture {
    public:
        void stop() override { }
    };

public:
    std::unique_ptr<platform::AudioCapture> open(std::optional<quint32>, Receiver) override
    {
        return std::make_unique<Idle>();
    }
    std::unique_ptr<platform::AudioCapture> openDefaultOutput(Receiver) override
    {
        return std::make_unique<Idle>();
    }
    void askRate(std::optional<int>) override { }
};

void BM_CapturePathPerSecondOf48kHzStereo(benchmark::State &state)
{
    platform::AudioCaptureSources::install(std::make_unique<SilentSources>());
    const std::vector<float> second = speechLike(48000, 48000, 2);
    const QString path = platform::folders::privateTempDir() + QStringLiteral("/bench-capture.m4a");
    auto recorder = audio::DeviceRecorder::create(1u, path, 16000, true);
    std::vector<float> energy;
    for (auto _ : state) {
        // Fifty 20 ms stretches, each as the worker handles it.
        for (size_t at = 0; at < second.size(); at += 960 * 2) {
            const std::vector<float> stretch(
                second.begin() + ptrdiff_t(at), second.begin() + ptrdiff_t(at + 960 * 2));
            audio::MonoBlock block{audio::DeviceInput::loudestChannel(stretch, 2, energy), 48000};
            recorder->write(block);
        }
    }
    recorder->stop();
    platform::AudioCaptureSources::install(nullptr);
    state.counters["audio_s_per_s"]
        = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CapturePathPerSecondOf48kHzStereo)->Unit(benchmark::kMillisecond);

} // namespace
