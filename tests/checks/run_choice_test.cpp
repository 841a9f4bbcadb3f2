#include "checks/command_line.h"
#include "checks/run_choice.h"

#include <gtest/gtest.h>

namespace {

using checks::CommandLine;
using checks::LaunchRun;
using checks::RunChoice;
using checks::SnapshotRun;

struct ChoiceCase {
    const char *label;
    QStringList arguments;
    RunChoice expected;
};

class RunChoiceTest : public ::testing::TestWithParam<ChoiceCase> { };

TEST_P(RunChoiceTest, PicksTheFirstFlagThatCounts)
{
    const ChoiceCase &c = GetParam();
    QStringList arguments{QStringLiteral("/usr/bin/parlio")};
    arguments.append(c.arguments);
    EXPECT_EQ(checks::chooseRun(CommandLine(arguments)), c.expected);
}

const QString out = QStringLiteral("out");

INSTANTIATE_TEST_SUITE_P(Flags, RunChoiceTest,
    ::testing::Values(ChoiceCase{"NoArgument", {}, LaunchRun{}},
        ChoiceCase{"SnapshotWithFolder", {QStringLiteral("--snapshot"), out}, SnapshotRun{out}},
        ChoiceCase{"SnapshotLastHasNoFolder", {QStringLiteral("--snapshot")}, LaunchRun{}},
        ChoiceCase{"SnapshotAfterOtherWords", {QStringLiteral("--jour"), QStringLiteral("--snapshot"), out},
            SnapshotRun{out}},
        ChoiceCase{"ValueTakenAsItStandsEvenAFlag", {QStringLiteral("--snapshot"), QStringLiteral("--jour")},
            SnapshotRun{QStringLiteral("--jour")}},
        ChoiceCase{"FirstOccurrenceCounts",
            {QStringLiteral("--snapshot"), out, QStringLiteral("--snapshot"), QStringLiteral("other")},
            SnapshotRun{out}},
        ChoiceCase{"CaseSensitive", {QStringLiteral("--Snapshot"), out}, LaunchRun{}},
        ChoiceCase{"FlagMustBeAWholeArgument", {QStringLiteral("--snapshot=out")}, LaunchRun{}},
        ChoiceCase{"UnknownWordsOnly", {QStringLiteral("--snapshto"), out}, LaunchRun{}},
        ChoiceCase{"JourAlone", {QStringLiteral("--jour")}, LaunchRun{}}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(CommandLine, AFlagNeedsAsManyArgumentsAfterItAsItHasValues)
{
    const CommandLine line(
        {QStringLiteral("parlio"), QStringLiteral("--a"), QStringLiteral("x"), QStringLiteral("--b")});
    EXPECT_EQ(line.flagWithValues(QStringLiteral("--a"), 1), 1);
    EXPECT_EQ(line.flagWithValues(QStringLiteral("--a"), 2), 1);
    EXPECT_EQ(line.flagWithValues(QStringLiteral("--a"), 3), std::nullopt);
    EXPECT_EQ(line.flagWithValues(QStringLiteral("--b"), 0), 3);
    EXPECT_EQ(line.flagWithValues(QStringLiteral("--b"), 1), std::nullopt);
    EXPECT_TRUE(line.has(QStringLiteral("--b")));
    EXPECT_FALSE(line.has(QStringLiteral("x-")));
}

} // namespace
