// A program recording both sides of a meeting is killed (SIGKILL) after 20 s: both files,
// the microphone's and the other participants', read back at least 19 s of what was heard.
#include "support/pulse/call_sounds.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using test_support::CallSounds;
using test_support::Heard;
using test_support::heardIn;

namespace {

constexpr double runSeconds = 20.0;

TEST(MeetingRecordingKilled, BothFilesReadBackAllButTheirLastSecond)
{
    // The user speaks (a 300 Hz tone at a microphone's pace) while a participant is heard
    // on the output (440 Hz), both for longer than the recording lasts.
    CallSounds call(runSeconds + 15);
    ASSERT_TRUE(call.running()) << call.error().toStdString();

    QTemporaryDir dir;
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
