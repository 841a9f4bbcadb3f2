// --calls run as the real program on a private PulseAudio daemon, while copies of parec
// named like call applications record the microphone.
#include "../parlio_process.h"

#include "support/pulse/call_sounds.h"
#include "support/pulse/private_pulse.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <memory>
#include <vector>

#include <gtest/gtest.h>

using checks_test::runParlio;
using test_support::PrivatePulse;
using test_support::RenamedRecorder;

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

// Six applications recording at once, each under the name its own Linux package runs:
// every one is listed, by the name the offer shows, in the order the server lists them.
TEST(CallListProgram, NamesEveryCallApplicationRecordingByItsLinuxExecutable)
{
    PrivatePulse pulse({QStringLiteral("module-null-source source_name=mic")});
    ASSERT_TRUE(pulse.running()) << pulse.error().toStdString();
    const QStringList executables{QStringLiteral("zoom"), QStringLiteral("firefox"), QStringLiteral("chrome"),
        QStringLiteral("slack"), QStringLiteral("signal-desktop"), QStringLiteral("teams-for-linux")};
    std::vector<std::unique_ptr<RenamedRecorder>> recorders;
    for (const QString &name : executables) {
        recorders.push_back(std::make_unique<RenamedRecorder>(name, QStringLiteral("mic")));
        ASSERT_TRUE(recorders.back()->running()) << name.toStdString();
        // One at a time, so that the server lists them in this order.
        const QDeadlineTimer limit(5000);
        while (
            pulse.pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("source-outputs")})
                    .trimmed()
                    .split(u'\n', Qt::SkipEmptyParts)
                    .size()
                < qsizetype(recorders.size())
            && !limit.hasExpired())
            QThread::msleep(20);
    }

    const auto run = runParlio({QStringLiteral("--calls")});
    recorders.clear();
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.lines(),
        QStringList{
            QStringLiteral(R"(["Zoom", "Firefox", "Google Chrome", "Slack", "Signal", "Microsoft Teams"])")})
        << run.err.toStdString();
}

} // namespace
