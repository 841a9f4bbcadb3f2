// The real program started without a check flag, on a private X server: the application
// runs and opens its main window; a flag short of its value changes nothing.
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// The ids of the visible windows named exactly "Parlio".
QByteArray parlioWindows()
{
    QProcess search;
    search.start(QStringLiteral("xdotool"),
        {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
            QStringLiteral("^Parlio$")});
    search.waitForFinished(5000);
    return search.readAllStandardOutput().trimmed();
}

struct CommandLineCase {
    const char *label;
    QStringList arguments;
};

class Launch : public ::testing::TestWithParam<CommandLineCase> { };

TEST_P(Launch, StartsTheApplicationWithItsMainWindow)
{
    QProcess parlio;
    parlio.start(QString::fromLocal8Bit(qgetenv("PARLIO_BINARY")), GetParam().arguments);
    ASSERT_TRUE(parlio.waitForStarted(5000));
    QDeadlineTimer deadline(20000);
    while (parlioWindows().isEmpty() && !deadline.hasExpired())
        QThread::msleep(100);
    EXPECT_FALSE(parlioWindows().isEmpty());
    EXPECT_EQ(parlio.state(), QProcess::Running);
    parlio.terminate();
    parlio.waitForFinished(5000);
}

INSTANTIATE_TEST_SUITE_P(CommandLines, Launch,
    ::testing::Values(CommandLineCase{"NoArgument", {}},
        CommandLineCase{"SnapshotWithoutItsFolder", {QStringLiteral("--snapshot")}},
        CommandLineCase{"MictestWithoutItsFolder", {QStringLiteral("--mictest")}},
        CommandLineCase{"IaAlone", {QStringLiteral("--ia")}},
        CommandLineCase{"NoKnownFlag", {QStringLiteral("--jour"), QStringLiteral("--inconnu")}}),
    [](const auto &info) { return std::string(info.param.label); });

} // namespace
