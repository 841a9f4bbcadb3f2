// The local backend program's command line, read strictly before anything is made: its help,
// and a refusal of what it does not know, leave the user's folders as they were.
#include "support/folder_snapshot.h"
#include "support/temp_home.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

struct OptionsCase {
    const char *label;
    QStringList arguments;
    int exitCode;
    // What standard error must say; empty: nothing.
    QString complaint;
};

class LocalBackendOptions : public ::testing::TestWithParam<OptionsCase> { };

TEST_P(LocalBackendOptions, HelpOrRefusalAndNothingMade)
{
    // HOME and every XDG folder are under the test's temporary home.
    const QString home = test_support::tempHome();
    const auto before = test_support::folderSnapshot(home);

    QProcess program;
    program.start(QStringLiteral(PARLIO_LOCAL_BACKEND_PROGRAM), GetParam().arguments);
    ASSERT_TRUE(program.waitForStarted());
    // A backend that serves instead runs until it is stopped.
    const bool ended = program.waitForFinished(30000);
    if (!ended) {
        program.kill();
        program.waitForFinished();
    }
    ASSERT_TRUE(ended) << "the backend started serving";
    const QString out = QString::fromUtf8(program.readAllStandardOutput());
    const QString err = QString::fromUtf8(program.readAllStandardError());

    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), GetParam().exitCode) << err.toStdString();
    const QString usage = QStringLiteral("Usage: parlio-local-backend [--data DIR]");
    if (GetParam().exitCode == 0) {
        EXPECT_TRUE(out.startsWith(usage)) << out.toStdString();
        EXPECT_TRUE(err.isEmpty()) << err.toStdString();
    } else {
        EXPECT_TRUE(out.isEmpty()) << out.toStdString();
        EXPECT_TRUE(err.startsWith(QStringLiteral("parlio-local-backend: ") + GetParam().complaint + u'\n'))
            << err.toStdString();
        EXPECT_TRUE(err.contains(usage)) << err.toStdString();
    }
    EXPECT_EQ(test_support::folderSnapshot(home), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, LocalBackendOptions,
    ::testing::Values(OptionsCase{"Help", {QStringLiteral("--help")}, 0, {}},
        OptionsCase{"HelpAfterOtherOptions",
            {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("-h")}, 0, {}},
        OptionsCase{
            "UnknownOption", {QStringLiteral("--verbose")}, 2, QStringLiteral("unknown option '--verbose'")},
        OptionsCase{"ALoneWord", {QStringLiteral("serve")}, 2, QStringLiteral("unknown option 'serve'")},
        OptionsCase{"OptionWithoutItsValue",
            {QStringLiteral("--port-file"), QStringLiteral("port"), QStringLiteral("--data")}, 2,
            QStringLiteral("option '--data' needs a value")},
        OptionsCase{"PortThatIsNoNumber", {QStringLiteral("--port"), QStringLiteral("huit")}, 2,
            QStringLiteral("'huit' is not a port number")}),
    [](const auto &info) { return std::string(info.param.label); });

} // namespace
