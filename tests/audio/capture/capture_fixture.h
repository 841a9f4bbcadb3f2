#pragma once

// Fake sound server (sources, capture, output mute) for the capture tests, plus tones.
#include "fakes/fake_audio_capture.h"
#include "fakes/fake_audio_sources.h"
#include "fakes/fake_output_mute.h"
#include "platform/audio_capture.h"
#include "platform/audio_sources.h"
#include "platform/output_mute.h"
#include "store/defaults.h"
#include "store/prefs.h"
#include "support/wait_until.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace capture_test {

using fakes::FakeAudioCaptureSources;
using fakes::FakeAudioSources;

using Working = QSet<quint32>;

inline constexpr double pi = 3.14159265358979323846;

// `frames` frames of a sine of `amplitude` at `hz`, in every channel listed in `loud`,
// silence in the others; interleaved.
inline std::vector<float> tone(int frames, int rate, int channels, std::vector<int> loud, float amplitude,
    double hz = 440, int offset = 0)
{
    std::vector<float> samples(size_t(frames) * size_t(channels), 0.0f);
    for (int f = 0; f < frames; ++f) {
        const float value = amplitude * float(std::sin(2 * pi * hz * double(f + offset) / rate));
        for (const int c : loud)
            samples[size_t(f) * size_t(channels) + size_t(c)] = value;
    }
    return samples;
}

// Polls every 2 ms: a take's first blocks come within milliseconds.
inline bool waitUntil(const std::function<bool()> &done, int ms = 3000)
{
    return test_support::waitUntil(done, ms, std::chrono::milliseconds(2));
}

// Installs a fake server with no sources; tests add theirs.
class CaptureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto owned = std::make_unique<FakeAudioSources>();
        server = owned.get();
        platform::AudioSources::install(std::move(owned));
        auto capture = std::make_unique<FakeAudioCaptureSources>();
        streams = capture.get();
        platform::AudioCaptureSources::install(std::move(capture));
    }

    // Adds a microphone the fake server lists and can capture.
    void addMic(quint32 index, const QString &name, const QString &description,
        platform::AudioTransport transport = platform::AudioTransport::Usb, bool works = true)
    {
        server->list.append(FakeAudioSources::mic(index, name, description, transport));
        if (works)
            streams->working.insert(index);
    }
    void choose(const QString &uid, const QString &name)
    {
        Prefs::d().setValue(QStringLiteral("micUID"), uid);
        Prefs::d().setValue(QStringLiteral("micName"), name);
    }

    FakeAudioSources *server = nullptr;
    FakeAudioCaptureSources *streams = nullptr;
};

} // namespace capture_test
