// The last line of the checks with verdict lines and their exit code follow the failure count.
#include "checks/console.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// One row of the table: a failure count, the single summary line it must print and the exit code
// it must return.
struct SummaryVerdictCase {
    int failures;
    const char *line;
    int exitCode;
};

TEST(Verdict, TheSummaryLineAndExitCodeFollowTheFailures)
{
    const SummaryVerdictCase cases[] = {{0, "TOUT EST BON", 0}, {1, "1 ÉCHEC(S)", 1}, {3, "3 ÉCHEC(S)", 1}};
    for (const SummaryVerdictCase &c : cases) {
        QStringList lines;
        // The sink appends to a local list and is cleared right after use, so no later call writes
        // into the list once it has gone out of scope.
        checks::setLineSink([&lines](const QString &line) { lines.append(line); });
        const int code = checks::verdict(c.failures);
        checks::setLineSink(nullptr);
        EXPECT_EQ(lines, QStringList{QString::fromUtf8(c.line)}) << c.failures;
        EXPECT_EQ(code, c.exitCode) << c.failures;
    }
}

TEST(Verdict, EachFailedExpectationCountsOnce)
{
    QStringList lines;
    checks::setLineSink([&lines](const QString &line) { lines.append(line); });
    int failures = 0;
    // One pass and three failures: each check prints its label after "OK" or "ÉCHEC", `failures`
    // ends at 3, and verdict then adds "3 ÉCHEC(S)" and returns 1.
    checks::check(true, QStringLiteral("un"), failures);
    checks::check(false, QStringLiteral("deux"), failures);
    checks::check(false, QStringLiteral("trois"), failures);
    checks::check(false, QStringLiteral("quatre"), failures);
    const int code = checks::verdict(failures);
    checks::setLineSink(nullptr);
    EXPECT_EQ(lines,
        (QStringList{QStringLiteral("OK     un"), QStringLiteral("ÉCHEC  deux"),
            QStringLiteral("ÉCHEC  trois"), QStringLiteral("ÉCHEC  quatre"), QStringLiteral("3 ÉCHEC(S)")}));
    EXPECT_EQ(code, 1);
}

} // namespace
