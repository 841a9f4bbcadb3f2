// --calls run as the real program on a private PulseAudio daemon, while a copy of parec
// named like Discord records the microphone.
#include "../parlio_process.h"

#include "support/pulse/private_pulse.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using checks_test::runParlio;
using test_support::PrivatePulse;

namespace {

TEST(CallListProgram, NamesDiscordRecordingTheMicrophone)
{
    PrivatePulse pulse({QStringLiteral("module-null-source source_name=mic")});
    ASSERT_TRUE(pulse.running()) << pulse.error().toStdString();
    QTemporaryDir programs;
    const QString discord = programs.filePath(QStringLiteral("discord"));
    ASSERT_TRUE(QFile::copy(QStringLiteral("/usr/bin/parec"), discord));

    EXPECT_EQ(runParlio({QStringLiteral("--calls")}).lines(), QStringList{QStringLiteral("[]")});

    QProcess recording;
    recording.setStandardOutputFile(QProcess::nullDevice());
    recording.start(discord,
        {QStringLiteral("--record"), QStringLiteral("-d"), QStringLiteral("mic"), QStringLiteral("--raw")});
    ASSERT_TRUE(recording.waitForStarted());
    const QDeadlineTimer limit(5000);
    while (pulse.pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("source-outputs")})
               .isEmpty()
        && !limit.hasExpired())
        QThread::msleep(20);
    const auto run = runParlio({QStringLiteral("--calls")});
    recording.kill();
    recording.waitForFinished();
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.lines(), QStringList{QStringLiteral("[\"Discord\"]")}) << run.err.toStdString();
}

} // namespace
