// A program recording both sides of a meeting is killed (SIGKILL) after 20 s: both files,
// the microphone's and the other participants', read back at least 19 s of what was heard.
#include "platform/audio_range_reader.h"

#include "support/pulse/private_pulse.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using test_support::PipeWriter;
using test_support::PrivatePulse;

namespace {

constexpr double runSeconds = 20.0;

std::vector<float> tone(double seconds, int rate, double hz)
{
    std::vector<float> samples(size_t(seconds * rate));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.4f * float(std::sin(2 * M_PI * hz * double(i) / rate));
    return samples;
}

struct Heard {
    double seconds = -1; // -1: the file does not open
    float peak = 0;
};

Heard heardIn(const QString &path)
{
    Heard heard;
    std::unique_ptr<platform::AudioRangeReader> reader = platform::AudioRangeReader::open(path);
    if (!reader)
        return heard;
    std::vector<float> block(4096 * size_t(reader->channels()));
    qint64 frames = 0;
    for (;;) {
        const qint64 got = reader->read(block.data(), 4096);
        if (got <= 0)
            break;
        frames += got;
        for (qint64 i = 0; i < got * reader->channels(); ++i)
            heard.peak = std::max(heard.peak, std::abs(block[size_t(i)]));
    }
    heard.seconds = double(frames) / reader->rate();
    return heard;
}

TEST(MeetingRecordingKilled, BothFilesReadBackAllButTheirLastSecond)
{
    QTemporaryDir dir;
    PrivatePulse pulse({PrivatePulse::pipeSource(
        dir.path(), QStringLiteral("mic"), 16000, 1, QStringLiteral("device.description=Micro"))});
    ASSERT_TRUE(pulse.running()) << pulse.error().toStdString();
    pulse.pactl({QStringLiteral("set-default-source"), QStringLiteral("mic")});
    // The user speaks (a 300 Hz tone at a microphone's pace) while a participant is heard
    // on the output (440 Hz), both for longer than the recording lasts.
    PipeWriter speaking(PrivatePulse::fifoPath(dir.path(), QStringLiteral("mic")),
        test_support::s16le(tone(runSeconds + 15, 16000, 300)), 16000 * 2);
    const QString raw = dir.filePath(QStringLiteral("participant.raw"));
    {
        QFile file(raw);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(test_support::s16le(tone(runSeconds + 15, 48000, 440)));
    }
    QProcess participant;
    participant.start(QStringLiteral("pacat"),
        {QStringLiteral("--playback"), QStringLiteral("--raw"), QStringLiteral("--format=s16le"),
            QStringLiteral("--rate=48000"), QStringLiteral("--channels=1"),
            QStringLiteral("--device=") + PrivatePulse::outputSink(), raw});
    ASSERT_TRUE(participant.waitForStarted());

    const QString folder = dir.filePath(QStringLiteral("reunion"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QProcess recorder;
    recorder.start(QStringLiteral(PARLIO_RECORDING_HELPER), {folder});
    ASSERT_TRUE(recorder.waitForStarted());
    QByteArray said;
    const QDeadlineTimer opening(15000);
    while (!said.contains("recording\n") && !opening.hasExpired() && recorder.state() == QProcess::Running) {
        recorder.waitForReadyRead(100);
        said += recorder.readAllStandardOutput();
    }
    ASSERT_TRUE(said.contains("recording\n")) << recorder.readAllStandardError().toStdString();
    const QDeadlineTimer running(qint64(runSeconds * 1000));
    while (!running.hasExpired() && recorder.state() == QProcess::Running)
        recorder.waitForFinished(int(std::max<qint64>(1, running.remainingTime())));
    ASSERT_EQ(recorder.state(), QProcess::Running) << recorder.readAllStandardError().toStdString();
    recorder.kill();
    recorder.waitForFinished();
    participant.kill();
    participant.waitForFinished();
    speaking.stop();

    for (const QString &name : {QStringLiteral("micro.m4a"), QStringLiteral("son.m4a")}) {
        SCOPED_TRACE(name.toStdString());
        const Heard heard = heardIn(folder + u'/' + name);
        EXPECT_GE(heard.seconds, runSeconds - 1.0);
        // The microphone opens a moment before the participants' first sound.
        EXPECT_LE(heard.seconds, runSeconds + 3.0);
        EXPECT_GT(heard.peak, 0.2f) << "the sound is in it, not only silence";
    }
}

} // namespace
