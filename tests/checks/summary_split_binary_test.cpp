// --summarysplittest run as the real program: every line as the golden file has it.
#include "parlio_process.h"

#include <QFile>

#include <gtest/gtest.h>

using checks_test::runParlio;

namespace {

TEST(SummarySplitCheck, PrintsTheGoldenLinesAndEndsWithZero)
{
    const auto run = runParlio({QStringLiteral("--summarysplittest")});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    QFile golden(QStringLiteral(PARLIO_CHECKS_GOLDEN "/summarysplittest.txt"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(run.out, golden.readAll());
}

} // namespace
