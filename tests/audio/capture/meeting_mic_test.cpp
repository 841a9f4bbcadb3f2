// The meeting microphone: its choice of device, the reopening of a stalled one and the bit
// rate of its file.
#include "audio/capture/meeting_mic.h"
#include "platform/folders.h"
#include "platform/m4a_writer.h"

#include <QFile>

#include "capture_fixture.h"

using audio::MeetingMic;
using capture_test::CaptureTest;
using capture_test::tone;
using capture_test::waitUntil;
using platform::AudioTransport;

namespace {

// Each test makes its own MeetingMic on the fake server and drives its stall checks with explicit
// times from at(), so no test waits on the real clock.
class MeetingMicTest : public CaptureTest {
protected:
    QString path() const
    {
        return platform::folders::privateTempDir() + QStringLiteral("/reunion-micro.m4a");
    }
    // Seconds become whole milliseconds past start, so at(4.1) is start plus 4100 ms; the cast
    // drops anything finer than a millisecond.
    QDateTime at(double seconds) const { return start.addMSecs(qint64(seconds * 1000)); }

    // A fixed origin: only the differences between the times given to keepAlive matter.
    const QDateTime start = QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);
};

TEST_F(MeetingMicTest, ASilentSourceIsReopenedAtTheFirstCheckMoreThanThreeSecondsIntoTheStall)
{
    addMic(1, QStringLiteral("usb"), QStringLiteral("Yeti"));
    server->defaultName = QStringLiteral("usb");
    auto mic = MeetingMic::create(path(), 16000);
    ASSERT_NE(mic, nullptr);
    EXPECT_EQ(mic->blocks(), 0);
    mic->keepAlive(at(0)); // first count seen
    mic->keepAlive(at(1)); // unchanged: the stall starts
    mic->keepAlive(at(4));
    EXPECT_EQ(streams->opened.size(), 1) << "exactly 3 s is not more than 3 s";
    mic->keepAlive(at(4.1));
    // The stall began at 1 s, so 4.1 s is 3.1 s into it, and the same device is opened a second
    // time.
    EXPECT_EQ(streams->opened.size(), 2);
    EXPECT_EQ(mic->listeningTo(), QStringLiteral("Yeti"));
    mic->keepAlive(at(5));
    EXPECT_EQ(streams->opened.size(), 2) << "the stall timer restarts after a reopen";
    // Counted from the reopen at 4.1 s, 7.2 s is 3.1 s on, while counted from the 5 s check it
    // would be only 2.2 s: this third open shows that the timer restarts at the reopen itself.
    mic->keepAlive(at(7.2));
    EXPECT_EQ(streams->opened.size(), 3);
    mic->stop();
}

TEST_F(MeetingMicTest, ADeliveringSourceIsNeverReopened)
{
    addMic(1, QStringLiteral("usb"), QStringLiteral("Yeti"));
    server->defaultName = QStringLiteral("usb");
    auto mic = MeetingMic::create(path(), 16000);
    ASSERT_NE(mic, nullptr);
    // A block arrives before each check, so the count keeps changing, and the checks span 22 s of
    // given time without a stall ever starting.
    for (int second = 0; second < 12; ++second) {
        streams->feed(1, tone(1600, 16000, 1, {0}, 0.2f), 1, 16000);
        ASSERT_TRUE(waitUntil([&] { return mic->blocks() == second + 1; }));
        mic->keepAlive(at(second * 2));
    }
    EXPECT_EQ(streams->opened.size(), 1);
}

TEST_F(MeetingMicTest, TheBuiltInMicrophoneStandsInForABluetoothDefault)
{
    addMic(1, QStringLiteral("internal"), QStringLiteral("Micro interne"), AudioTransport::BuiltIn);
    addMic(2, QStringLiteral("headset"), QStringLiteral("Casque"), AudioTransport::Bluetooth);
    server->defaultName = QStringLiteral("headset");
    auto mic = MeetingMic::create(path(), 16000);
    ASSERT_NE(mic, nullptr);
    EXPECT_EQ(streams->opened, (QList<std::optional<quint32>>{1u}));
    EXPECT_EQ(mic->listeningTo(), QStringLiteral("Micro interne"));
    EXPECT_FALSE(mic->fellBack());
}

TEST_F(MeetingMicTest, AMissingChosenMicrophoneFallsBackAndTheLastResortCountsNoBlocks)
{
    addMic(1, QStringLiteral("usb"), QStringLiteral("Yeti"), AudioTransport::Usb, false);
    server->defaultName = QStringLiteral("usb");
    choose(QStringLiteral("rode"), QStringLiteral("Rode"));
    auto mic = MeetingMic::create(path(), 16000);
    ASSERT_NE(mic, nullptr);
    EXPECT_TRUE(mic->fellBack());
    EXPECT_EQ(streams->opened.last(), std::nullopt) << "the Yeti does not open: the server's default source";
    // -1 marks the last resort, which has no block count to watch, so the later checks 10 s apart
    // reopen nothing.
    EXPECT_EQ(mic->blocks(), -1);
    EXPECT_EQ(mic->listeningTo(), QStringLiteral("Yeti"));
    mic->keepAlive(at(0));
    mic->keepAlive(at(10));
    EXPECT_EQ(streams->opened.size(), 2) << "the Yeti, then the last resort; no reopen";

    // With no working source at all, not even the server's default, creation gives null.
    streams->working.clear();
    EXPECT_EQ(MeetingMic::create(path(), 16000), nullptr);
}

// Hiss, which the encoder cannot squeeze below the bit rate it is given.
std::vector<float> hiss(int frames)
{
    std::vector<float> samples(static_cast<size_t>(frames));
    // A fixed seed makes the hiss the same on every run.
    quint32 state = 12345;
    for (float &sample : samples) {
        // Unsigned arithmetic wraps modulo 2^32, which this linear congruential step relies on.
        state = state * 1664525u + 1013904223u;
        // The top 24 bits over 2^24 give a value in [0, 1), and centring and scaling keep each
        // sample within ±0.15.
        sample = 0.3f * (float(state >> 8) / float(1u << 24) - 0.5f);
    }
    return samples;
}

TEST_F(MeetingMicTest, TheFileIsWrittenAtTheMeetingBitRate)
{
    addMic(1, QStringLiteral("usb"), QStringLiteral("Yeti"));
    server->defaultName = QStringLiteral("usb");
    auto mic = MeetingMic::create(path(), 16000);
    ASSERT_NE(mic, nullptr);
    constexpr int seconds = 10;
    for (int second = 0; second < seconds; ++second) {
        streams->feed(1, hiss(16000), 1, 16000);
        // Waiting for each block before the next feed keeps the count stepping by one, so all ten
        // seconds are in before stop.
        ASSERT_TRUE(waitUntil([&] { return mic->blocks() == second + 1; }));
    }
    mic->stop();
    // Sent whole to be transcribed: 30 kB for these 10 s, where the default 64 kbit/s
    // would make 80 kB. The fragments' indexes add a few per cent.
    const double expected = seconds * platform::M4aWriter::meetingBitRate / 8.0;
    // A fifth either way covers the few per cent the indexes add, with room to spare.
    EXPECT_NEAR(double(QFile(path()).size()), expected, 0.2 * expected);
}

} // namespace
