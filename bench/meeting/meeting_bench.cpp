// Call detection's poll and live slicing: the main thread's read of the call list, an hour
// of a 48 kHz stereo capture through the slicer (fold, rate change, levels, cuts; the
// encoding runs elsewhere), and one 30 s slice written at two bit rates with how far the
// decoded audio lies from what was written.
#include "meeting/call_apps.h"
#include "meeting/live_audio.h"
#include "meeting/live_chunker.h"
#include "meeting/live_resampler.h"

#include "fakes/fake_recording_streams.h"
#include "platform/audio_file_decoder.h"
#include "platform/folders.h"
#include "platform/m4a_writer.h"
#include "platform/pulse_recording_streams.h"

#include <benchmark/benchmark.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <cmath>

namespace {

constexpr double pi = 3.14159265358979323846;

std::vector<float> speechLike(qint64 frames, int rate, int channels)
{
    std::vector<float> samples(size_t(frames) * size_t(channels));
    for (qint64 f = 0; f < frames; ++f) {
        const double t = double(f) / rate;
        const double envelope = 0.5 + 0.5 * std::sin(2 * pi * 4 * t);
        const float value = float(envelope
            * (0.3 * std::sin(2 * pi * 180 * t) + 0.1 * std::sin(2 * pi * 720 * t)
                + 0.05 * std::sin(2 * pi * 2500 * t)));
        for (int c = 0; c < channels; ++c)
            samples[size_t(f) * size_t(channels) + size_t(c)] = value;
    }
    return samples;
}

void BM_UsingMicReadsTheSnapshot(benchmark::State &state)
{
    auto streams = std::make_unique<fakes::FakeRecordingStreams>();
    const char *names[]
        = {"pipewire", "firefox-esr", "chromium", "telegram-desktop", "discord", "obs", "parec", "zoom"};
    quint32 index = 0;
    for (const char *name : names) {
        streams->streams.append(
            fakes::FakeRecordingStreams::of(QString::fromLatin1(name), 100 + index, index));
        ++index;
    }
    platform::RecordingStreams::install(std::move(streams));
    for (auto _ : state)
        benchmark::DoNotOptimize(CallApps::usingMic());
    platform::RecordingStreams::install(nullptr);
}
BENCHMARK(BM_UsingMicReadsTheSnapshot)->Unit(benchmark::kMicrosecond);

qint64 residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// What watching the record streams adds to a process that never reached the sound server
// before: libpulse opened, its loop thread, the subscription and one listing. Run it
// first, in a process of its own (--benchmark_filter), for a clean figure.
void BM_WatchingTheSoundServerResidentMemory(benchmark::State &state)
{
    const qint64 before = residentKb();
    std::unique_ptr<platform::PulseRecordingStreams> streams;
    for (auto _ : state) {
        streams = std::make_unique<platform::PulseRecordingStreams>();
        const QDeadlineTimer limit(3000);
        while (!streams->settled() && !limit.hasExpired())
            QThread::msleep(5);
    }
    state.counters["resident_kb_added"] = double(residentKb() - before);
    state.counters["streams"] = double(streams->current().size());
}
BENCHMARK(BM_WatchingTheSoundServerResidentMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SliceAnHourOf48kHzStereo(benchmark::State &state)
{
    // One minute of capture in 10 ms buffers, fed sixty times.
    const std::vector<float> minute = speechLike(60 * 48000, 48000, 2);
    constexpr size_t buffer = 480 * 2;
    for (auto _ : state) {
        auto resampler = LiveResampler::create({2, 48000});
        LiveChunker chunker;
        size_t cuts = 0;
        for (int m = 0; m < 60; ++m) {
            for (size_t at = 0; at < minute.size(); at += buffer) {
                const auto mono = resampler->convert(std::span(minute).subspan(at, buffer));
                cuts += chunker.append(*mono, std::nullopt, 0).size();
            }
        }
        benchmark::DoNotOptimize(cuts);
    }
}
BENCHMARK(BM_SliceAnHourOf48kHzStereo)->Unit(benchmark::kSecond)->Iterations(1);

// Writes a 30 s slice (encoder set-up included) and reports the distance between what was
// written and what decodes back, in dB below the signal.
void BM_WriteA30sSlice(benchmark::State &state)
{
    const int bitRate = int(state.range(0));
    const std::vector<float> slice = speechLike(30 * 16000, 16000, 1);
    const QString path = platform::folders::privateTempDir() + QStringLiteral("/bench-slice.m4a");
    for (auto _ : state) {
        auto writer = platform::M4aWriter::create(path, 16000, 1, bitRate);
        writer->write(slice.data(), qsizetype(slice.size()));
        writer->finish();
    }
    const auto decoded = platform::decodeAudioFileMono(path, 16000);
    double signal = 0;
    double noise = 0;
    // The first 100 ms hold the encoder's start, where it rings at low rates.
    double startNoise = 0;
    double startSignal = 0;
    if (decoded) {
        const size_t n = std::min(decoded->samples.size(), slice.size());
        for (size_t i = 0; i < n; ++i) {
            const double error = double(decoded->samples[i]) - slice[i];
            signal += double(slice[i]) * slice[i];
            noise += error * error;
            if (i < 1600) {
                startSignal += double(slice[i]) * slice[i];
                startNoise += error * error;
            }
        }
    }
    state.counters["snr_db"] = 10 * std::log10(signal / std::max(noise, 1e-12));
    state.counters["first_100ms_snr_db"] = 10 * std::log10(startSignal / std::max(startNoise, 1e-12));
    QFile::remove(path);
}
BENCHMARK(BM_WriteA30sSlice)->Arg(24000)->Arg(LiveAudio::bitRate)->Unit(benchmark::kMillisecond);

} // namespace
