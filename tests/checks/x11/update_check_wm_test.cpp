// --updatetest on a private X server under a real window manager (openbox), which places
// the windows it maps: the pop-up must still end up at its spot, top right, and never take
// the keyboard. A manager places a new window its own way in some runs and not in others,
// so the check runs several times.
#include "../parlio_process.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Whether a window manager that follows the desktop conventions runs on the display.
bool managerRuns()
{
    QProcess query;
    query.start(QStringLiteral("xdotool"), {QStringLiteral("get_desktop")});
    return query.waitForFinished(5000) && query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0;
}

class UpdateCheckUnderWindowManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        ASSERT_TRUE(manager.waitForStarted(5000)) << "openbox is not installed (scripts/debian-packages.txt)";
        QDeadlineTimer deadline(10000);
        while (!managerRuns() && !deadline.hasExpired())
            QThread::msleep(100);
        ASSERT_TRUE(managerRuns());
    }
    void TearDown() override
    {
        manager.terminate();
        manager.waitForFinished(5000);
    }

    QProcess manager;
};

TEST_F(UpdateCheckUnderWindowManager, ThePopUpKeepsItsSpotInEveryRun)
{
    for (int run = 0; run < 4; ++run) {
        const auto check = checks_test::runParlio({QStringLiteral("--updatetest")});
        ASSERT_TRUE(check.finished) << run;
        const QStringList lines = check.lines();
        EXPECT_EQ(check.exitCode, 0) << "run " << run << '\n' << check.out.toStdString();
        EXPECT_EQ(lines.value(lines.size() - 1), QStringLiteral("TOUT EST BON")) << run;
        EXPECT_TRUE(lines.contains(
            QString::fromUtf8("OK     ne prend pas le clavier (non activant, jamais fenêtre clé)")))
            << check.out.toStdString();
    }
}

} // namespace
