// The tests' X server wrapper on a loaded machine: a server slow to start is waited for, and
// one that fails or never answers is reported with its own words, the command never run.
#include "support/temp_home.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

// A stand-in for the server program, written as a shell script in the temporary home.
QString serverScript(const char *name, const QByteArray &body)
{
    const QString path = test_support::tempHome() + u'/' + QString::fromLatin1(name);
    QFile script(path);
    EXPECT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\n" + body);
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

struct WrapperRun {
    int status = -1;
    QString out;
    QString err;
    qint64 ms = 0;
};

// The wrapper around a command that prints the display it was given.
WrapperRun runWrapper(const QString &server, int waitSeconds)
{
    QProcess wrapper;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PARLIO_XVFB"), server);
    environment.insert(QStringLiteral("PARLIO_XVFB_WAIT"), QString::number(waitSeconds));
    wrapper.setProcessEnvironment(environment);
    QElapsedTimer clock;
    clock.start();
    wrapper.start(QStringLiteral(PARLIO_WITH_XVFB),
        {QStringLiteral("sh"), QStringLiteral("-c"), QStringLiteral("echo \"given $DISPLAY\"")});
    EXPECT_TRUE(wrapper.waitForFinished(120000));
    return {wrapper.exitStatus() == QProcess::NormalExit ? wrapper.exitCode() : -1,
        QString::fromLocal8Bit(wrapper.readAllStandardOutput()),
        QString::fromLocal8Bit(wrapper.readAllStandardError()), clock.elapsed()};
}

TEST(XvfbWrapper, WaitsForAServerThatTakesEightSecondsToStart)
{
    const QString slow = serverScript("slow-xvfb", "sleep 8\nexec Xvfb \"$@\"\n");
    const WrapperRun run = runWrapper(slow, 60);
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("given :"))) << run.out.toStdString();
    EXPECT_GE(run.ms, 8000);
}

struct FailingServer {
    const char *label;
    const char *body;
    const char *said; // what the wrapper must pass on
    const char *why;
};

class XvfbWrapperFails : public ::testing::TestWithParam<FailingServer> { };

TEST_P(XvfbWrapperFails, ShowingTheServersOwnErrorWithoutRunningTheCommand)
{
    const FailingServer &c = GetParam();
    const WrapperRun run = runWrapper(serverScript(c.label, c.body), 3);
    EXPECT_NE(run.status, 0);
    EXPECT_FALSE(run.out.contains(QStringLiteral("given"))) << "the command ran without a server";
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.said))) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.why))) << run.err.toStdString();
    EXPECT_LT(run.ms, 30000);
}

INSTANTIATE_TEST_SUITE_P(Servers, XvfbWrapperFails,
    ::testing::Values(FailingServer{"ends",
                          "echo '(EE) Fatal server error:' >&2\necho '(EE) Server is already active for "
                          "display 0' >&2\nexit 1\n",
                          "Server is already active for display 0", "ended with status 1"},
        FailingServer{"never-answers", "echo 'xkbcomp is slow today' >&2\nexec sleep 600\n",
            "xkbcomp is slow today", "no display after 3 s"}),
    [](const auto &info) { return std::string(info.param.label) == "ends" ? "Ends" : "NeverAnswers"; });

} // namespace
