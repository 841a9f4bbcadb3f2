// Which check the command line chooses: the fixed test order, the value rules and the
// application start when no flag counts.
#include "checks/check_table.h"
#include "checks/command_line.h"
#include "checks/run_choice.h"

#include <gtest/gtest.h>

namespace {

using checks::CommandLine;

// One command line to try; `label` becomes the test's name.
struct ChoiceCase {
    const char *label;
    // Arguments after the program's path, which the test adds in front.
    QStringList arguments;
    // The flag whose check runs; empty when the application starts.
    QString expected;
    // Where that flag stands (the program's path is 0); -1 when it does not matter.
    qsizetype at = -1;
};

class RunChoiceTest : public ::testing::TestWithParam<ChoiceCase> { };

// The program path goes first, as it does on a real command line; chooseRun returns the chosen row
// and where its flag stands, or nothing when the application should start.
TEST_P(RunChoiceTest, PicksTheFirstFlagThatCounts)
{
    const ChoiceCase &c = GetParam();
    QStringList arguments{QStringLiteral("/usr/bin/parlio")};
    arguments.append(c.arguments);
    const auto chosen = checks::chooseRun(CommandLine(arguments));
    if (c.expected.isEmpty()) {
        // The streamed flag is only built when the expectation fails, that is when a run was
        // chosen, so `chosen->` is valid there.
        EXPECT_FALSE(chosen.has_value()) << chosen->row->flag;
        return;
    }
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(QString::fromLatin1(chosen->row->flag), c.expected);
    // A negative `at` means the case does not check where the flag stands.
    if (c.at >= 0) {
        EXPECT_EQ(chosen->at, c.at);
    }
}

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// Rows are tried in table order: with "--normalize --statstest", --normalize comes first in the
// table and takes "--statstest" as its one value; with "--streamtest --streamlive", --streamlive
// has no value after it, so the later --streamtest row, needing none, is chosen.
INSTANTIATE_TEST_SUITE_P(Flags, RunChoiceTest,
    ::testing::Values(ChoiceCase{"NoArgument", {}, {}},
        ChoiceCase{"SnapshotWithFolder", {s("--snapshot"), s("out")}, s("--snapshot"), 1},
        ChoiceCase{"SnapshotLastHasNoFolder", {s("--snapshot")}, {}},
        ChoiceCase{"SnapshotAfterOtherWords", {s("--jour"), s("--snapshot"), s("out")}, s("--snapshot"), 2},
        ChoiceCase{"ValueTakenAsItStandsEvenAFlag", {s("--snapshot"), s("--jour")}, s("--snapshot")},
        ChoiceCase{"FirstOccurrenceCounts", {s("--snapshot"), s("out"), s("--snapshot"), s("x")},
            s("--snapshot"), 1},
        ChoiceCase{"CaseSensitive", {s("--Snapshot"), s("out")}, {}},
        ChoiceCase{"FlagMustBeAWholeArgument", {s("--snapshot=out")}, {}},
        ChoiceCase{"MisspeltFlagStartsTheApplication", {s("--pastetets")}, {}},
        ChoiceCase{"MictestWithoutFolderIsIgnored", {s("--mictest")}, {}},
        ChoiceCase{"MictestWithFolder", {s("--mictest"), s("micros")}, s("--mictest")},
        ChoiceCase{"CalltestBeforePastetest", {s("--pastetest"), s("--calltest")}, s("--calltest")},
        ChoiceCase{
            "CalltestBeforePastetestEitherOrder", {s("--calltest"), s("--pastetest")}, s("--calltest")},
        ChoiceCase{"MeetingtestWithOneValueIsIgnored", {s("--meetingtest"), s("micro.m4a")}, {}},
        ChoiceCase{
            "MeetingtestWithTwoValues", {s("--meetingtest"), s("a.m4a"), s("b.m4a")}, s("--meetingtest")},
        ChoiceCase{"IaAloneStartsTheApplication", {s("--ia")}, {}},
        ChoiceCase{"IaWithLearntest", {s("--ia"), s("--learntest")}, s("--learntest"), 2},
        ChoiceCase{"MissingValueTriesTheNextRow", {s("--streamtest"), s("--streamlive")}, s("--streamtest")},
        ChoiceCase{"MissingValueThenTheApplication", {s("--musictest"), s("dossier")}, {}},
        ChoiceCase{
            "MusictestWithFolderAndLabel", {s("--musictest"), s("dossier"), s("essai")}, s("--musictest")},
        ChoiceCase{
            "EarlierRowWinsOverAFlagUsedAsValue", {s("--mictest"), s("--pastetest")}, s("--pastetest")},
        ChoiceCase{"AFlagAsAValueOfALaterRow", {s("--normalize"), s("--statstest")}, s("--normalize")},
        ChoiceCase{"TranscribetestNeedsAFile", {s("--transcribetest")}, {}},
        ChoiceCase{"TranscribetestWithFiles", {s("--transcribetest"), s("a"), s("b")}, s("--transcribetest")},
        ChoiceCase{"CommandtestWithoutSentence", {s("--commandtest")}, s("--commandtest")},
        ChoiceCase{"TransformtestWithOneValueIsIgnored", {s("--transformtest"), s("traduis")}, {}},
        ChoiceCase{"TransformtestFallsToTheNextRow", {s("--transformtest"), s("x"), s("--mutetest")},
            s("--mutetest")},
        ChoiceCase{"ProgramPathIsNoFlag", {s("--selftest"), s("a.m4a")}, s("--selftest"), 1}),
    [](const auto &info) { return std::string(info.param.label); });

// A one-element list holds only the program path at index 0, so "--pastetest" there is never read
// as a flag.
TEST(RunChoice, TheProgramPathNeverCountsAsAFlag)
{
    EXPECT_FALSE(checks::chooseRun(CommandLine({s("--pastetest")})).has_value());
}

// The order decides which check runs when several flags are given; the table must keep it
// whatever rows are filled in later.
TEST(CheckTable, HoldsEveryFlagOnceInTheTestOrderWithItsValues)
{
    // Each flag with the number of values it needs, in the order the table must keep.
    const std::vector<std::pair<const char *, int>> expected{{"--mesure", 1}, {"--calltest", 0},
        {"--streamlive", 1}, {"--pastetest", 0}, {"--streamtest", 0}, {"--learntest", 0}, {"--pointstest", 0},
        {"--mictest", 1}, {"--micmissingtest", 1}, {"--meetingmictest", 1}, {"--micratetest", 1},
        {"--cleantest", 0}, {"--musictest", 2}, {"--mutetest", 0}, {"--commandfilm", 1},
        {"--render-carte", 1}, {"--selftest", 1}, {"--transcribetest", 1}, {"--meetingtest", 2},
        {"--commandtest", 0}, {"--transformtest", 2}, {"--normalize", 1}, {"--livechunktest", 1},
        {"--summarysplittest", 0}, {"--meetingpaneltest", 0}, {"--render-maj", 1}, {"--updatetest", 0},
        {"--calls", 0}, {"--relaytest", 0}, {"--partagetest", 0}, {"--statstest", 1}, {"--snapshot", 1}};
    const auto rows = checks::checkFlags();
    // Checking the size first keeps the indexed loop below within both lists.
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_STREQ(rows[i].flag, expected[i].first) << i;
        EXPECT_EQ(rows[i].values, expected[i].second) << rows[i].flag;
        // Every row must also have a function to run.
        EXPECT_NE(rows[i].run, nullptr) << rows[i].flag;
    }
}

// flagWithValues gives the flag's position when at least the asked number of arguments follow it,
// else nothing: "--a" at 1 has "x" and "--b" after it, so 1 or 2 values succeed and 3 fails; "--b"
// at 3 has none after it.
TEST(CommandLine, AFlagNeedsAsManyArgumentsAfterItAsItHasValues)
{
    const CommandLine line({s("parlio"), s("--a"), s("x"), s("--b")});
    EXPECT_EQ(line.flagWithValues(s("--a"), 1), 1);
    EXPECT_EQ(line.flagWithValues(s("--a"), 2), 1);
    EXPECT_EQ(line.flagWithValues(s("--a"), 3), std::nullopt);
    EXPECT_EQ(line.flagWithValues(s("--b"), 0), 3);
    EXPECT_EQ(line.flagWithValues(s("--b"), 1), std::nullopt);
    EXPECT_TRUE(line.has(s("--b")));
    EXPECT_FALSE(line.has(s("x-")));
}

} // namespace
