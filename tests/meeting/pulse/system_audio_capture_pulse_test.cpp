// The other participants' recording on a real, private PulseAudio daemon: tones played with
// pacat on the null output "parlio_out" and on a second null output made the default in the
// middle, found again in the file at the time they were played; no server; a stop during the
// start.
#include "meeting/live_mic.h"
#include "meeting/live_track.h"
#include "meeting/system_audio_capture.h"
#include "platform/audio_file_decoder.h"
#include "platform/m4a_writer.h"
#include "platform/pulse_audio_capture.h"
#include "platform/pulse_connection.h"
#include "platform/timeline.h"

#include "support/pulse/private_pulse.h"
#include "support/wait_task.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <mutex>
#include <string>

using test_support::PrivatePulse;
using test_support::waitTask;

namespace {

double hostNow()
{
    return double(platform::Timeline::shared().nowMs()) / 1000.0;
}

// The loud stretches of the file, as (start, end) seconds from its beginning.
std::vector<std::pair<double, double>> loudParts(const QString &path)
{
    std::vector<std::pair<double, double>> parts;
    const auto audio = platform::decodeAudioFileMono(path, 16000);
    if (!audio)
        return parts;
    constexpr size_t step = 160; // 10 ms
    bool inside = false;
    for (size_t at = 0; at + step <= audio->samples.size(); at += step) {
        float peak = 0;
        for (size_t i = at; i < at + step; ++i)
            peak = std::max(peak, std::abs(audio->samples[i]));
        const bool loud = peak > 0.1f;
        const double t = double(at) / 16000;
        // pacat may miss a deadline on a busy machine: a gap under 0.25 s is the same tone.
        if (loud && !inside && (parts.empty() || t - parts.back().second > 0.25))
            parts.emplace_back(t, t);
        if (loud)
            parts.back().second = t + 0.01;
        inside = loud;
    }
    return parts;
}

// A call application playing the other participants on `sink` for as long as it lives:
// silence, until play() hands it a tone. Its stream is open beforehand, so a tone plays
// within its 20 ms of latency of being handed over, however long a program takes to start
// on a busy machine. An output with a stream keeps a short latency, as a desktop's does
// during a call; one nobody plays to renders two seconds ahead, and the loopback that opens
// on it next delivers nothing until real time has caught up.
class PlayingCall {
public:
    static constexpr int rate = 16000;

    explicit PlayingCall(const QString &sink)
    {
        pacat_.start(QStringLiteral("pacat"),
            {QStringLiteral("--playback"), QStringLiteral("--raw"), QStringLiteral("--format=s16le"),
                QStringLiteral("--rate=16000"), QStringLiteral("--channels=1"),
                QStringLiteral("--latency-msec=20"), QStringLiteral("--device=") + sink});
        pacat_.waitForStarted();
    }
    ~PlayingCall()
    {
        pacat_.kill();
        pacat_.waitForFinished();
    }
    PlayingCall(const PlayingCall &) = delete;
    PlayingCall &operator=(const PlayingCall &) = delete;

    // Plays `seconds` of a 440 Hz tone and returns once it has played; gives the host time
    // at which it was handed over.
    double play(double seconds)
    {
        std::vector<float> tone(size_t(seconds * rate));
        for (size_t i = 0; i < tone.size(); ++i)
            tone[i] = 0.5f * float(std::sin(2 * M_PI * 440 * double(i) / rate));
        const double handedAt = hostNow();
        pacat_.write(test_support::s16le(tone));
        while (pacat_.bytesToWrite() > 0 && pacat_.state() == QProcess::Running)
            pacat_.waitForBytesWritten(100);
        const double left = handedAt + seconds + 0.1 - hostNow();
        if (left > 0)
            QThread::msleep(static_cast<unsigned long>(left * 1000));
        return handedAt;
    }

private:
    QProcess pacat_;
};

bool begun(const SystemAudioCapture &capture)
{
    const QDeadlineTimer limit(5000);
    while (!capture.firstBufferAt() && !limit.hasExpired())
        QThread::msleep(10);
    return capture.firstBufferAt().has_value();
}

std::string described(const std::vector<std::pair<double, double>> &parts)
{
    std::string text = "loud:";
    for (const auto &[start, end] : parts)
        text += " " + std::to_string(start) + "-" + std::to_string(end);
    return text;
}

class SystemAudioCapturePulseTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { pulse = new PrivatePulse(); }
    static void TearDownTestSuite() { delete pulse; }
    void SetUp() override
    {
        ASSERT_TRUE(pulse->running()) << pulse->error().toStdString();
        pulse->pactl({QStringLiteral("set-default-sink"), PrivatePulse::outputSink()});
    }

    QString path() const { return dir.filePath(QStringLiteral("reunion-son.m4a")); }
    // Our record streams on the daemon (pactl's own listing makes none).
    static int recordStreams()
    {
        return int(
            pulse->pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("source-outputs")})
                .split(u'\n', Qt::SkipEmptyParts)
                .size());
    }

    QTemporaryDir dir;
    platform::PulseAudioCaptureSources sources;
    static inline PrivatePulse *pulse = nullptr;
};

TEST_F(SystemAudioCapturePulseTest, ATonePlayedOnTheDefaultOutputIsInTheFileWhenItWasPlayed)
{
    PlayingCall call(PrivatePulse::outputSink());
    SystemAudioCapture capture(&sources);
    const double startedAt = hostNow();
    ASSERT_TRUE(waitTask(capture.start(path())));
    // The file begins with the first sound delivered, 1 to 1.5 s after the start (more on a
    // busy machine): the tone comes once it has begun.
    ASSERT_TRUE(begun(capture));
    QThread::msleep(500);
    const double playedAt = call.play(3.0);
    QThread::msleep(300);
    QCoro::waitFor(capture.stop());
    const double stoppedAt = hostNow();
    EXPECT_EQ(recordStreams(), 0);

    const auto facts = platform::probeAudioFile(path());
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->codec, QStringLiteral("aac"));
    EXPECT_EQ(facts->rate, 16000);
    EXPECT_EQ(facts->channels, 1);
    ASSERT_TRUE(capture.firstBufferAt());
    const double first = *capture.firstBufferAt();
    EXPECT_GE(first, startedAt);
    // The file ends with the last stretch delivered: what the server still held (0.15 to
    // 0.4 s on a busy machine) is not in it. A fragmented file reads 64 ms long (the
    // encoder's priming, which only a whole file's edit list removes).
    EXPECT_LE(facts->seconds, stoppedAt - first + 0.1);
    EXPECT_GE(facts->seconds, stoppedAt - first - 0.5);
    const auto parts = loudParts(path());
    ASSERT_EQ(parts.size(), 1u) << described(parts);
    // Where the tone was played on the meeting's time line. On an idle machine it lands
    // within 50 ms; on a loaded one (load 25 to 35 on 8 cores) pacat and the server miss
    // deadlines by up to a few hundred milliseconds, which this bound allows.
    EXPECT_NEAR(parts[0].first, playedAt - first, 0.3);
    EXPECT_NEAR(parts[0].second - parts[0].first, 3.0, 0.3);
}

TEST_F(SystemAudioCapturePulseTest, FollowsANewDefaultOutputIntoTheSameFileAndOutlivesItsRemoval)
{
    PlayingCall call(PrivatePulse::outputSink());
    SystemAudioCapture capture(&sources);
    ASSERT_TRUE(waitTask(capture.start(path())));
    QThread::msleep(1500);
    const QString module = pulse
                               ->pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                                   QStringLiteral("sink_name=second"), QStringLiteral("rate=48000"),
                                   QStringLiteral("channels=1")})
                               .trimmed();
    ASSERT_FALSE(module.isEmpty());
    // A headset plugged in during the call: the call plays there too.
    auto callOnSecond = std::make_unique<PlayingCall>(QStringLiteral("second"));
    pulse->pactl({QStringLiteral("set-default-sink"), QStringLiteral("second")});
    QThread::msleep(2000);
    const double onSecond = callOnSecond->play(1.0);
    // The output in use goes away: the server's default is "parlio_out" again.
    pulse->pactl({QStringLiteral("unload-module"), module});
    callOnSecond.reset();
    QThread::msleep(2000);
    const double onFirst = call.play(1.0);
    QThread::msleep(300);
    QCoro::waitFor(capture.stop());
    const double stoppedAt = hostNow();

    ASSERT_TRUE(capture.firstBufferAt());
    const double first = *capture.firstBufferAt();
    const auto facts = platform::probeAudioFile(path());
    ASSERT_TRUE(facts);
    EXPECT_LE(facts->seconds, stoppedAt - first + 0.1);
    EXPECT_GE(facts->seconds, stoppedAt - first - 0.5) << "the moves are written as silence";
    const auto parts = loudParts(path());
    ASSERT_EQ(parts.size(), 2u) << described(parts);
    EXPECT_NEAR(parts[0].first, onSecond - first, 0.3);
    EXPECT_NEAR(parts[1].first, onFirst - first, 0.3);
    EXPECT_NEAR(parts[1].second - parts[1].first, 1.0, 0.3);
}

TEST_F(SystemAudioCapturePulseTest, AStopDuringTheStartLeavesNoRecordStream)
{
    SystemAudioCapture capture(&sources);
    QCoro::Task<bool> starting = capture.start(path());
    QCoro::Task<> stopping = capture.stop();
    EXPECT_FALSE(waitTask(std::move(starting)));
    QCoro::waitFor(std::move(stopping));
    EXPECT_EQ(recordStreams(), 0);
    EXPECT_FALSE(QFile::exists(path()));
}

// On its own thread and the real clock: a daemon with no microphone at all.
TEST_F(SystemAudioCapturePulseTest, ALiveMicrophoneWithNoInputGivesUpAfterFiveToSixSeconds)
{
    auto track = std::make_shared<LiveTrack>(
        QStringLiteral("Toi"), QStringLiteral("micro"), dir.path(), hostNow(), 0.08f);
    std::mutex mutex;
    std::vector<std::pair<double, bool>> states;
    const double startedAt = hostNow();
    {
        LiveMic mic(track, [&](bool hearing) {
            std::lock_guard lock(mutex);
            states.emplace_back(hostNow() - startedAt, hearing);
        });
        mic.start();
        QThread::msleep(7000);
        mic.stop();
    }
    std::lock_guard lock(mutex);
    ASSERT_EQ(states.size(), 1u);
    EXPECT_FALSE(states[0].second);
    EXPECT_GE(states[0].first, 5.0);
    EXPECT_LE(states[0].first, 6.0);
}

TEST(SystemAudioCaptureWithoutServer, FailsAndLeavesNoFile)
{
    const QByteArray previous = qgetenv("PULSE_SERVER");
    QTemporaryDir dir;
    qputenv("PULSE_SERVER", QByteArray("unix:") + QFile::encodeName(dir.path()) + "/none");
    platform::PulseAudioCaptureSources sources(std::make_shared<platform::PulseConnection>());
    const QString path = dir.filePath(QStringLiteral("reunion-son.m4a"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    SystemAudioCapture capture(&sources);
    EXPECT_FALSE(waitTask(capture.start(path)));
    EXPECT_FALSE(QFile::exists(path));
    if (previous.isEmpty())
        qunsetenv("PULSE_SERVER");
    else
        qputenv("PULSE_SERVER", previous);
}

} // namespace
