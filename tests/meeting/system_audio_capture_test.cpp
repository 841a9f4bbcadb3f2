// The other participants' recording on capture sources fed by hand: the file's time line
// across holes and a change of rate, the live track's feed and its detaching, a start that
// finds no output or is stopped before it ends, a stop that is called twice, and the bit rate
// of the file.
#include "meeting/live_track.h"
#include "meeting/system_audio_capture.h"

#include "fakes/fake_audio_capture.h"
#include "fakes/manual_timeline.h"
#include "platform/audio_file_decoder.h"
#include "platform/m4a_writer.h"

#include "support/wait_task.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <condition_variable>
#include <mutex>

namespace {

using fakes::FakeAudioCaptureSources;
using test_support::waitTask;

constexpr quint32 output = FakeAudioCaptureSources::defaultOutput;

// Interleaved frames of a 440 Hz tone on every channel.
std::vector<float> tone(double seconds, int rate, int channels, float amplitude = 0.3f)
{
    const size_t frames = size_t(std::llround(seconds * rate));
    std::vector<float> out(frames * size_t(channels));
    for (size_t f = 0; f < frames; ++f) {
        for (int c = 0; c < channels; ++c)
            out[f * size_t(channels) + size_t(c)]
                = amplitude * float(std::sin(2 * M_PI * 440 * double(f) / rate));
    }
    return out;
}

// Feeds `seconds` in 20 ms stretches, as the sound server's thread would; the first one
// carries `missedBefore` frames of hole and the server's stated delay `firstDelay`.
void play(FakeAudioCaptureSources &sources, double seconds, int rate, int channels, qint64 missedBefore = 0,
    double firstDelay = 0)
{
    const auto whole = tone(seconds, rate, channels);
    const size_t stretch = size_t(rate / 50) * size_t(channels);
    for (size_t at = 0; at < whole.size(); at += stretch) {
        const size_t end = std::min(whole.size(), at + stretch);
        sources.feed(output,
            std::vector<float>(whole.begin() + ptrdiff_t(at), whole.begin() + ptrdiff_t(end)), channels, rate,
            at == 0 ? missedBefore : 0, at == 0 ? firstDelay : 0.0);
    }
}

// Seconds of the decoded file that are louder than a whisper, in 10 ms steps.
std::vector<bool> loudness(const platform::FloatAudio &audio)
{
    std::vector<bool> out;
    const size_t step = size_t(audio.rate / 100);
    for (size_t at = 0; at + step <= audio.samples.size(); at += step) {
        float peak = 0;
        for (size_t i = at; i < at + step; ++i)
            peak = std::max(peak, std::abs(audio.samples[i]));
        out.push_back(peak > 0.05f);
    }
    return out;
}

struct Heard {
    std::mutex mutex;
    double seconds = 0;
    void attach(LiveTrack &track)
    {
        const auto add = [this](double, double length) {
            std::lock_guard lock(mutex);
            seconds += length;
        };
        track.onChunk = [add](const LiveChunk &chunk) { add(chunk.start, chunk.seconds); };
        track.onSilent = [add](double start, double length, float) { add(start, length); };
    }
    double total()
    {
        std::lock_guard lock(mutex);
        return seconds;
    }
};

class SystemAudioCaptureTest : public ::testing::Test {
protected:
    QString path() const { return dir.filePath(QStringLiteral("reunion-son.m4a")); }

    QTemporaryDir dir;
    FakeAudioCaptureSources sources;
    fakes::ManualTimeline timeline;
};

TEST_F(SystemAudioCaptureTest, HolesBecomeSilenceInTheFileWhileTheLiveTrackGetsOnlyWhatWasHeard)
{
    timeline.advance(10'000);
    SystemAudioCapture capture(&sources, &timeline);
    ASSERT_TRUE(waitTask(capture.start(path())));
    auto track = std::make_shared<LiveTrack>(
        QStringLiteral("Participants"), QStringLiteral("son"), dir.path(), 10.0, 0.01f, &timeline);
    Heard heard;
    heard.attach(*track);
    capture.setLiveTrack(track);

    // One second of stereo at 48 kHz, half a second of hole, then a second at 44.1 kHz
    // mono (the output moved to another device).
    play(sources, 1.0, 48000, 2, 0, 0.4);
    play(sources, 1.0, 44100, 1, 22050);
    QCoro::waitFor(capture.stop());
    track->finishForTest();

    const auto facts = platform::probeAudioFile(path());
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->codec, QStringLiteral("aac"));
    EXPECT_EQ(facts->rate, 16000);
    EXPECT_EQ(facts->channels, 1);
    EXPECT_NEAR(facts->seconds, 2.5, 0.1);
    // The first second arrived at once, at 10 s: it was heard from 9 s on. The delay a
    // loopback stream states as it opens is stale and moves nothing.
    ASSERT_TRUE(capture.firstBufferAt());
    EXPECT_NEAR(*capture.firstBufferAt(), 9.0, 1e-9);

    const auto audio = platform::decodeAudioFileMono(path(), 16000);
    ASSERT_TRUE(audio);
    const std::vector<bool> loud = loudness(*audio);
    ASSERT_GE(loud.size(), 245u);
    // Tone, silence where the hole was, tone again: the second tone stays at 1.5 s.
    EXPECT_TRUE(loud[50]);
    EXPECT_FALSE(loud[120]);
    EXPECT_FALSE(loud[140]);
    EXPECT_TRUE(loud[160]);
    EXPECT_TRUE(loud[240]);
    EXPECT_NEAR(heard.total(), 2.0, 0.05);
}

TEST_F(SystemAudioCaptureTest, DetachingTheLiveTrackStopsItsFeedAtOnceWhileTheFileGoesOn)
{
    SystemAudioCapture capture(&sources, &timeline);
    ASSERT_TRUE(waitTask(capture.start(path())));
    auto track = std::make_shared<LiveTrack>(
        QStringLiteral("Participants"), QStringLiteral("son"), dir.path(), 0.0, 0.01f, &timeline);
    Heard heard;
    heard.attach(*track);
    // The worker takes each stretch a moment after the server's thread handed it over, as
    // it does in real time: the pauses let it catch up before the slot changes.
    const auto caughtUp = [] { QThread::msleep(400); };
    play(sources, 1.0, 48000, 2); // before the track is attached
    caughtUp();
    capture.setLiveTrack(track);
    play(sources, 1.0, 48000, 2);
    caughtUp();
    capture.setLiveTrack(nullptr);
    play(sources, 1.0, 48000, 2);
    QCoro::waitFor(capture.stop());
    track->finishForTest();
    EXPECT_NEAR(heard.total(), 1.0, 0.05);
    const auto facts = platform::probeAudioFile(path());
    ASSERT_TRUE(facts);
    EXPECT_NEAR(facts->seconds, 3.0, 0.1);
}

TEST_F(SystemAudioCaptureTest, TheFileIsWrittenAtTheMeetingBitRate)
{
    SystemAudioCapture capture(&sources, &timeline);
    ASSERT_TRUE(waitTask(capture.start(path())));
    // Hiss, which the encoder cannot squeeze below the bit rate it is given.
    constexpr int seconds = 10;
    constexpr int rate = 48000;
    std::vector<float> stretch(size_t(rate / 50) * 2);
    quint32 state = 12345;
    for (int n = 0; n < seconds * 50; ++n) {
        for (float &sample : stretch) {
            state = state * 1664525u + 1013904223u;
            sample = 0.3f * (float(state >> 8) / float(1u << 24) - 0.5f);
        }
        sources.feed(output, stretch, 2, rate);
    }
    QCoro::waitFor(capture.stop());
    // Sent whole to be transcribed: 30 kB for these 10 s, where the default 64 kbit/s
    // would make 80 kB. The fragments' indexes add a few per cent.
    const double expected = seconds * platform::M4aWriter::meetingBitRate / 8.0;
    EXPECT_NEAR(double(QFile(path()).size()), expected, 0.2 * expected);
}

TEST_F(SystemAudioCaptureTest, NoOutputFailsTheStartAndLeavesNoFile)
{
    QFile old(path());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an earlier meeting");
    old.close();
    sources.working.remove(output);
    SystemAudioCapture capture(&sources, &timeline);
    EXPECT_FALSE(waitTask(capture.start(path())));
    EXPECT_FALSE(QFile::exists(path()));
    QCoro::waitFor(capture.stop());
    EXPECT_FALSE(capture.firstBufferAt());
}

TEST_F(SystemAudioCaptureTest, NothingHeardLeavesNoFileAndNoFirstBuffer)
{
    SystemAudioCapture capture(&sources, &timeline);
    ASSERT_TRUE(waitTask(capture.start(path())));
    QCoro::waitFor(capture.stop());
    EXPECT_FALSE(QFile::exists(path()));
    EXPECT_FALSE(capture.firstBufferAt());
    EXPECT_EQ(sources.openCount(), 0);
}

TEST_F(SystemAudioCaptureTest, AStopDuringTheStartEndsTheCaptureAndTheStartSaysSo)
{
    std::mutex mutex;
    std::condition_variable changed;
    bool opening = false;
    bool release = false;
    sources.onOpen = [&](quint32) {
        std::unique_lock lock(mutex);
        opening = true;
        changed.notify_all();
        changed.wait(lock, [&] { return release; });
    };
    SystemAudioCapture capture(&sources, &timeline);
    QCoro::Task<bool> starting = capture.start(path());
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return opening; });
    }
    QCoro::Task<> stopping = capture.stop();
    {
        std::lock_guard lock(mutex);
        release = true;
    }
    changed.notify_all();
    EXPECT_FALSE(waitTask(std::move(starting)));
    QCoro::waitFor(std::move(stopping));
    EXPECT_EQ(sources.openCount(), 0) << "the capture opened during the start is stopped";
    EXPECT_FALSE(QFile::exists(path()));
    EXPECT_EQ(sources.feed(output, tone(0.02, 48000, 2), 2, 48000), 0);
}

TEST_F(SystemAudioCaptureTest, ASecondStopReturnsAtOnce)
{
    SystemAudioCapture capture(&sources, &timeline);
    ASSERT_TRUE(waitTask(capture.start(path())));
    play(sources, 0.5, 48000, 2);
    QCoro::waitFor(capture.stop());
    QCoro::Task<> again = capture.stop();
    EXPECT_TRUE(again.isReady());
    EXPECT_TRUE(QFile::exists(path()));
}

} // namespace
