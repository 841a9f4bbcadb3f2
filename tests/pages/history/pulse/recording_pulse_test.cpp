// A decoded recording reaches a real PulseAudio server and reports its end once heard.
#include "wav_fixture.h"

#include "platform/pulse_recording_player.h"

#include "support/pulse/private_pulse.h"
#include "support/temp_home.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using test_support::PrivatePulse;

QString toneFile(int ms)
{
    const QString path = QDir(test_support::tempHome()).filePath(QStringLiteral("tone.wav"));
    historyTest::writeFile(path, historyTest::toneWav(16000, 1, 16 * ms));
    return path;
}

// The sink-inputs the server lists now ("Sink Input #N" blocks).
int streamsOn(const PrivatePulse &pulse)
{
    return int(pulse.pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs")})
                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                   .size());
}

TEST(RecordingPulse, PlaysToTheEndAndSaysSo)
{
    PrivatePulse pulse;
    ASSERT_TRUE(pulse.running()) << pulse.error().toStdString();
    platform::PulseRecordingPlayer player;
    int ends = 0;
    QElapsedTimer clock;
    clock.start();

    auto playback = player.play(toneFile(400), [&] { ++ends; });

    ASSERT_NE(playback, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return streamsOn(pulse) == 1; }, 10'000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ends == 1; }, 10'000));
    EXPECT_GE(clock.elapsed(), 350); // the whole recording was played, not dropped
    EXPECT_TRUE(QTest::qWaitFor([&] { return streamsOn(pulse) == 0; }, 10'000));
    QTest::qWait(100);
    EXPECT_EQ(ends, 1);
}

TEST(RecordingPulse, StoppedEarlyNeverReportsAnEnd)
{
    PrivatePulse pulse;
    ASSERT_TRUE(pulse.running()) << pulse.error().toStdString();
    platform::PulseRecordingPlayer player;
    int ends = 0;

    auto playback = player.play(toneFile(2000), [&] { ++ends; });
    ASSERT_NE(playback, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return streamsOn(pulse) == 1; }, 10'000));
    playback.reset();

    EXPECT_TRUE(QTest::qWaitFor([&] { return streamsOn(pulse) == 0; }, 10'000));
    QTest::qWait(300);
    EXPECT_EQ(ends, 0);
}

// The playback's stream is killed by the server (its output went away): the
// playback ends there and says so, so the play button returns to rest. The recording lasts
// half a minute, so that its own end cannot pass for the failure's, however slowly the
// server and the event loop take their turns.
TEST(RecordingPulse, AStreamThatFailsEndsThePlayback)
{
    PrivatePulse pulse;
    ASSERT_TRUE(pulse.running()) << pulse.error().toStdString();
    platform::PulseRecordingPlayer player;
    int ends = 0;

    auto playback = player.play(toneFile(30'000), [&] { ++ends; });
    ASSERT_NE(playback, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return streamsOn(pulse) == 1; }, 10'000));
    // The only output goes away: with nowhere to move it, the server kills the stream.
    pulse.pactl({QStringLiteral("unload-module"), QStringLiteral("module-always-sink")});
    pulse.pactl({QStringLiteral("unload-module"), QStringLiteral("module-null-sink")});

    EXPECT_TRUE(QTest::qWaitFor([&] { return ends == 1; }, 15'000));
    QTest::qWait(100);
    EXPECT_EQ(ends, 1);
}

// No sound server answers: nothing can be heard, and the playback ends at once instead of
// leaving the row "playing" forever.
TEST(RecordingPulse, WithoutASoundServerThePlaybackEndsAtOnce)
{
    const QByteArray previous = qgetenv("PULSE_SERVER");
    const QString nowhere = QDir(test_support::tempHome()).filePath(QStringLiteral("no-server"));
    qputenv("PULSE_SERVER", (QStringLiteral("unix:") + nowhere).toLocal8Bit());
    {
        platform::PulseRecordingPlayer player;
        int ends = 0;

        auto playback = player.play(toneFile(400), [&] { ++ends; });

        EXPECT_TRUE(playback == nullptr || QTest::qWaitFor([&] { return ends == 1; }, 10'000));
        QTest::qWait(100);
        EXPECT_LE(ends, 1);
    }
    if (previous.isEmpty())
        qunsetenv("PULSE_SERVER");
    else
        qputenv("PULSE_SERVER", previous);
}

TEST(RecordingPulse, AFileThatDoesNotDecodeOpensNothing)
{
    platform::PulseRecordingPlayer player;
    EXPECT_EQ(
        player.play(QDir(test_support::tempHome()).filePath(QStringLiteral("none.m4a")), [] {}), nullptr);
}

} // namespace
