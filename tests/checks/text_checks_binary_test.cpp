// The checks of pure text and choice rules, run as the real program: their lines, their
// verdicts and their exit code.
#include "parlio_process.h"

#include "fakes/fake_backend.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using checks_test::runParlio;

namespace {

// Counts the lines that begin with `prefix`, since each startsWith result adds 0 or 1. The checks
// use it to count "ÉCHEC" failures and "OK " passes.
int countStartingWith(const QStringList &lines, const QString &prefix)
{
    int n = 0;
    for (const QString &line : lines)
        n += line.startsWith(prefix);
    return n;
}

// One run of the program: `label` names the test instance and `arguments` go to the program.
// `lines` is the exact number of output lines and `observations` is how many trailing lines are
// not verdicts. Pointstest, for example, has 12 lines and 1 observation, so exactly 11 must start
// with "OK ".
struct VerdictCase {
    const char *label;
    QStringList arguments;
    int lines; // all of them verdict lines but the last `observations`
    int observations;
};

class VerdictCheck : public ::testing::TestWithParam<VerdictCase> { };

// Every line is a verdict, and every verdict holds with the production rules.
TEST_P(VerdictCheck, PrintsOnlyPassingVerdictsAndEndsWithZero)
{
    const VerdictCase &c = GetParam();
    const auto run = runParlio(c.arguments);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    const QStringList lines = run.lines();
    // The line count is asserted first, so the prefix counts below only run on output of the
    // expected shape. The full output is printed on failure.
    ASSERT_EQ(lines.size(), c.lines) << run.out.toStdString();
    EXPECT_EQ(countStartingWith(lines, QStringLiteral("ÉCHEC")), 0) << run.out.toStdString();
    EXPECT_EQ(countStartingWith(lines, QStringLiteral("OK ")), c.lines - c.observations)
        << run.out.toStdString();
}

// The last argument names each instance after its label, so a failure reads as Streamtest,
// Learntest or Pointstest rather than as an index.
INSTANTIATE_TEST_SUITE_P(Flags, VerdictCheck,
    ::testing::Values(VerdictCase{"Streamtest", {QStringLiteral("--streamtest")}, 6, 0},
        VerdictCase{"Learntest", {QStringLiteral("--learntest")}, 8, 0},
        // Six sentences, the channel, four microphone situations, then the inputs seen now.
        VerdictCase{"Pointstest", {QStringLiteral("--pointstest")}, 12, 1}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(StreamCheck, CutsInTheMiddleOfThePauseAndNamesTheScreen)
{
    const QStringList lines = runParlio({QStringLiteral("--streamtest")}).lines();
    ASSERT_EQ(lines.size(), 6);
    // Near 6.25 s, the middle of the half second of quiet.
    const QString cut = lines.at(0).section(QLatin1Char(' '), -1);
    // section(' ', -1) takes the last space-separated field of the first line, the cut time in
    // seconds. With a tolerance of 0.2, any value from 6.05 to 6.45 passes.
    EXPECT_NEAR(cut.toDouble(), 6.25, 0.2) << lines.at(0).toStdString();
    EXPECT_TRUE(lines.at(5).contains(QStringLiteral("\"ShopNimbo\""))) << lines.at(5).toStdString();
    EXPECT_FALSE(lines.at(5).contains(QStringLiteral("\"Lundi\""))) << lines.at(5).toStdString();
}

TEST(PointsCheck, ListsNoInputWithoutASoundServer)
{
    QProcessEnvironment environment;
    // PULSE_SERVER points at a socket path that does not exist, so no sound server answers and the
    // last line lists no inputs. The second line shows that the "press enter" verdict does not
    // depend on the sound server.
    environment.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:/nonexistent/pulse"));
    const QStringList lines = runParlio({QStringLiteral("--pointstest")}, environment).lines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.last(), QStringLiteral("Entrées : [] | défaut : le micro de l'ordinateur"));
    EXPECT_EQ(lines.at(1), QStringLiteral("OK « press enter » -> true «  »"));
}

TEST(CommandCheck, MarksEachSentenceInAColumn)
{
    const auto run = runParlio({QStringLiteral("--commandtest"), QStringLiteral("traduis en anglais"),
        QStringLiteral("bonjour à tous")});
    EXPECT_EQ(run.exitCode, 0);
    // The first sentence gets "SEL COPIE" and the next gets dashes of the same widths, so the
    // sentences start in one column.
    EXPECT_EQ(run.lines(),
        QStringList(
            {QStringLiteral("SEL COPIE  traduis en anglais"), QStringLiteral("--- -----  bonjour à tous")}));
}

TEST(CommandCheck, WithoutASentencePrintsNothing)
{
    // With the flag alone and no sentence, the run must exit with 0 and write nothing to standard
    // output.
    const auto run = runParlio({QStringLiteral("--commandtest")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
}

TEST(NormalizeCheck, AnUnreadableFileIsGivenBackAsItIs)
{
    const auto run = runParlio({QStringLiteral("--normalize"), QStringLiteral("absent.m4a")});
    EXPECT_EQ(run.exitCode, 0);
    // The relative name resolves against the test's working directory, and the expected single
    // line is that absolute path, unchanged because the file cannot be read.
    EXPECT_EQ(run.lines(), QStringList{QFileInfo(QStringLiteral("absent.m4a")).absoluteFilePath()});
}

// Signed out: the experiment sends nothing and says so, then asks about the words anyway.
TEST(LearnCheck, WithIaSignedOutReportsNotConnectedAndSendsNothing)
{
    // The fake backend's URL and a key are handed over through the environment so the program
    // talks to it. The last check counts the requests that reached the nimbo-ia path.
    fakes::FakeBackend backend;
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PARLIO_BACKEND_URL"), backend.url().toString());
    environment.insert(QStringLiteral("PARLIO_BACKEND_KEY"), QStringLiteral("cle-de-test"));
    const auto run = runParlio({QStringLiteral("--learntest"), QStringLiteral("--ia")}, environment);
    EXPECT_EQ(run.exitCode, 0);
    const QStringList lines = run.lines();
    // Ten lines: the eight of the plain --learntest run (see its VerdictCase) plus the relay line
    // and the kept-words line.
    ASSERT_EQ(lines.size(), 10) << run.out.toStdString();
    EXPECT_EQ(lines.at(8), QStringLiteral("relais : notConnected"));
    EXPECT_EQ(lines.at(9), QStringLiteral("IA garde : []"));
    EXPECT_EQ(backend.count(QStringLiteral("functions/v1/nimbo-ia")), 0);
}

TEST(PasteCheck, WithoutADisplaySaysSoAndEndsWithOne)
{
    QProcessEnvironment environment;
    // DISPLAY is given as an empty string, so the paste check has no X11 display and must stop
    // with exit code 1 and a message on standard error.
    environment.insert(QStringLiteral("DISPLAY"), QString());
    const auto run = runParlio({QStringLiteral("--pastetest")}, environment);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_EQ(QString::fromUtf8(run.err),
        QStringLiteral("Parlio : --pastetest a besoin d'un affichage X11 (DISPLAY).\n"));
}

} // namespace
