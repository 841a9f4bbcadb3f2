// --calltest's scenario runner: the verdict lines, the summary and the exit code it gives
// for the scripted calls, and for a table with one expectation wrong.
#include "checks/call_checks.h"
#include "checks/console.h"
#include "parlio_process.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Collects every line the checks print, so tests can compare exact verdicts; SetUp installs the
// sink before each test and TearDown removes it.
class CallCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        checks::setLineSink([this](const QString &line) { lines.append(line); });
    }
    // The sink captures this fixture, so it must be removed before the fixture is destroyed.
    void TearDown() override { checks::setLineSink(nullptr); }

    QStringList lines;
};

TEST_F(CallCheck, EveryScriptedCaseHoldsOnTheRealMemory)
{
    EXPECT_EQ(checks::runCallScenarioCheck(checks::callScenarios()), 0);
    // Twelve lines: one verdict per scripted scenario (indexes 0 to 10), then the summary at index
    // 11.
    ASSERT_EQ(lines.size(), 12) << lines.join(u'\n').toStdString();
    for (qsizetype i = 0; i < 11; ++i)
        EXPECT_TRUE(lines[i].startsWith(QStringLiteral("OK  "))) << lines[i].toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("OK  appel de 10 min, refus de la 1re carte : 1 carte(s), attendu 1"));
    EXPECT_EQ(lines[5],
        QStringLiteral("OK  refus, appel fini, clignotements de 2 s, nouvel appel : 2 carte(s), attendu 2"));
    EXPECT_EQ(lines[7], QStringLiteral("OK  refuser Discord ne coupe pas Zoom"));
    EXPECT_EQ(lines[11], QStringLiteral("Tout est OK"));
}

TEST_F(CallCheck, AWrongExpectationIsOneFailureAndExitCodeOne)
{
    std::vector<checks::CallScenario> scenarios = checks::callScenarios();
    // Scenario 4 really yields 2 cards, so expecting 1 makes only that verdict fail, as the line
    // at index 4 shows.
    scenarios[4].expectedCards = 1;
    EXPECT_EQ(checks::runCallScenarioCheck(scenarios), 1);
    ASSERT_EQ(lines.size(), 12);
    EXPECT_EQ(
        lines[4], QStringLiteral("ÉCHEC  refus, appel fini (130 s), nouvel appel : 2 carte(s), attendu 1"));
    EXPECT_EQ(lines.filter(QStringLiteral("ÉCHEC")).size(), 2); // the line and the summary
    EXPECT_EQ(lines.last(), QStringLiteral("1 ÉCHEC(S)"));
}

// One scenario built inline: a timeline, an optional refusal start, and the card count expected.
struct SegmentCase {
    const char *label;
    std::vector<checks::CallSegment> timeline;
    std::optional<int> refuseFrom;
    int cards;
};

// Segments shorter than a poll are never seen; a card that shows is counted once.
TEST_F(CallCheck, CountsCardsByThePollsRules)
{
    const SegmentCase cases[] = {
        {"a 1 s break is no break", {{true, 20}, {false, 1}, {true, 20}}, std::nullopt, 1},
        {"a 2 s break hides the card", {{true, 20}, {false, 2}, {true, 20}}, std::nullopt, 2},
        {"refused from 10 s: the card at 4 s stays unrefused", {{true, 60}}, 10, 1},
        {"4 s of use is not yet steady at the last poll", {{true, 4}}, std::nullopt, 0},
        {"6 s of use brings the card", {{true, 6}}, std::nullopt, 1},
    };
    for (const SegmentCase &c : cases) {
        lines.clear();
        // Each case runs alone, so its verdict is lines[0]; OK means the runner counted exactly
        // c.cards, e.g. 1 for the 1 s break and 2 for the 2 s break.
        checks::runCallScenarioCheck({{QString::fromLatin1(c.label), c.timeline, c.refuseFrom, c.cards}});
        EXPECT_TRUE(lines.value(0).startsWith(QStringLiteral("OK  "))) << lines.value(0).toStdString();
    }
}

// Runs the real binary with --calltest and expects the same output shape and exit code as the
// in-process run.
TEST(CallCheckProgram, ElevenOkLinesAndExitZero)
{
    const auto run = checks_test::runParlio({QStringLiteral("--calltest")});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    const QStringList lines = run.lines();
    ASSERT_EQ(lines.size(), 12) << run.out.toStdString();
    // The regex requires a non-space after the two spaces, so every verdict line carries a label.
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^OK  \\S"))).size(), 11);
    EXPECT_EQ(lines.last(), QStringLiteral("Tout est OK"));
}

} // namespace
