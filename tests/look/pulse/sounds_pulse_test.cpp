// Interface sounds reach a real PulseAudio server: a private daemon with a null sink, whose
// monitor we record to hear what was played.
#include "look/sounds.h"
#include "look/theme.h"
#include "platform/pulse_sound_output.h"
#include "store/defaults.h"
#include "store/prefs.h"

#include "support/printers.h"
#include "support/pulse/private_pulse.h"
#include "support/temp_home.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>
#include <QtEndian>

#include <gtest/gtest.h>

#include <memory>

using look::Sounds;
using test_support::PrivatePulse;

namespace {

// Records the null sink's monitor as mono 16-bit samples.
class MonitorRecorder {
public:
    MonitorRecorder()
    {
        process_.start(QStringLiteral("parec"),
            {QStringLiteral("--device=") + PrivatePulse::outputMonitor(), QStringLiteral("--raw"),
                QStringLiteral("--format=s16le"), QStringLiteral("--channels=1"),
                QStringLiteral("--rate=44100"), QStringLiteral("--latency-msec=20")});
        process_.waitForStarted(5000);
    }
    ~MonitorRecorder()
    {
        process_.kill();
        process_.waitForFinished(5000);
    }

    // Reads for `ms` milliseconds; the largest magnitude heard.
    int peakOver(int ms)
    {
        QDeadlineTimer deadline(ms);
        int peak = 0;
        while (!deadline.hasExpired()) {
            process_.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
            pending_ += process_.readAllStandardOutput();
            const qsizetype whole = pending_.size() - pending_.size() % 2;
            for (qsizetype i = 0; i < whole; i += 2)
                peak = qMax(peak, qAbs(int(qFromLittleEndian<qint16>(pending_.constData() + i))));
            pending_.remove(0, whole);
        }
        return peak;
    }

private:
    QProcess process_;
    QByteArray pending_;
};

// Counts the playback streams the server announces.
class SinkInputWatch {
public:
    // Returns once the subscription is live: it has seen the events of a probe module.
    explicit SinkInputWatch(const PrivatePulse &pulse)
    {
        process_.start(QStringLiteral("pactl"), {QStringLiteral("subscribe")});
        process_.waitForStarted(5000);
        QDeadlineTimer deadline(5000);
        while (!deadline.hasExpired() && !events_.contains(QLatin1String("on module"))) {
            const QString module
                = pulse
                      .pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                          QStringLiteral("sink_name=parlio_probe")})
                      .trimmed();
            if (!module.isEmpty())
                pulse.pactl({QStringLiteral("unload-module"), module});
            if (process_.waitForReadyRead(100))
                events_ += QString::fromLocal8Bit(process_.readAllStandardOutput());
        }
        events_.clear();
    }
    ~SinkInputWatch()
    {
        process_.kill();
        process_.waitForFinished(5000);
    }

    int newStreamsWithin(int ms)
    {
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired())
            if (process_.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
                events_ += QString::fromLocal8Bit(process_.readAllStandardOutput());
        return int(events_.count(QLatin1String("'new' on sink-input")));
    }

private:
    QProcess process_;
    QString events_;
};

class SoundsThroughPulse : public ::testing::Test {
protected:
    static void SetUpTestSuite() { pulse = new PrivatePulse; }
    static void TearDownTestSuite()
    {
        delete pulse;
        pulse = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(pulse->running()) << pulse->error().toStdString();
        platform::SoundOutput::install(std::make_unique<platform::PulseSoundOutput>());
    }

    static PrivatePulse *pulse;
};

PrivatePulse *SoundsThroughPulse::pulse = nullptr;

} // namespace

TEST_F(SoundsThroughPulse, PlayingTickOpensAPlaybackStreamThatIsHeardOnTheOutput)
{
    MonitorRecorder monitor;
    SinkInputWatch watch(*pulse);
    ASSERT_LT(monitor.peakOver(300), 50) << "the output is not silent before playing";

    Sounds::play(QStringLiteral("tick"), Sounds::tick());

    EXPECT_EQ(watch.newStreamsWithin(700), 1) << pulse->logText().toStdString();
    // The null sink renders ahead in blocks of up to 2 s, so the sound may reach its
    // monitor that much later.
    const int peak = monitor.peakOver(3000);
    // The tick peaks just under 0.06 of full scale (about 990 of 32767); the server's
    // mono-to-stereo-to-mono path may lower it, silence stays at 0.
    EXPECT_GT(peak, 200);
    EXPECT_LT(peak, 1920);
}

TEST_F(SoundsThroughPulse, ARestartDropsTheSoundingStreamAndStreamsCloseOncePlayed)
{
    SinkInputWatch watch(*pulse);
    Sounds::play(QStringLiteral("done"), Sounds::done());
    EXPECT_EQ(watch.newStreamsWithin(700), 1);
    Sounds::play(QStringLiteral("done"), Sounds::done());
    EXPECT_EQ(watch.newStreamsWithin(700), 2);
    const QStringList listInputs{
        QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs")};
    EXPECT_EQ(pulse->pactl(listInputs).trimmed().count(u'\n'), 0) << "one stream at a time for one name";
    QDeadlineTimer deadline(6000);
    while (!deadline.hasExpired() && !pulse->pactl(listInputs).trimmed().isEmpty())
        QThread::msleep(50);
    EXPECT_EQ(pulse->pactl(listInputs).trimmed(), QString());
}

TEST_F(SoundsThroughPulse, NothingPlaysWhileSoundsAreOff)
{
    Prefs::d().setValue(QStringLiteral("interfaceSounds"), false);
    MonitorRecorder monitor;
    SinkInputWatch watch(*pulse);
    monitor.peakOver(200);

    Sounds::play(QStringLiteral("tick"), Sounds::tick());

    EXPECT_EQ(watch.newStreamsWithin(500), 0);
    EXPECT_LT(monitor.peakOver(300), 50);
    EXPECT_FALSE(Sounds::hasPlayer(QStringLiteral("tick")));
}

TEST_F(SoundsThroughPulse, NothingPlaysWhileFrozen)
{
    look::Theme::setFrozen(true);
    SinkInputWatch watch(*pulse);
    Sounds::play(QStringLiteral("done"), Sounds::done());
    EXPECT_EQ(watch.newStreamsWithin(500), 0);
}
