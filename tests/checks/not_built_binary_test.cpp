// A flag whose part of Parlio is not in this build is still recognised: it wins over the
// flags after it in the test order, says so in one line and ends with 1.
#include "parlio_process.h"

#include <gtest/gtest.h>

namespace {

using checks_test::runParlio;

TEST(NotBuiltFlag, SaysSoInOneLineAndEndsWithOne)
{
    // --meetingpaneltest comes before --render-maj in the test order.
    const auto run = runParlio({QStringLiteral("--render-maj"), QStringLiteral("--meetingpaneltest")});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    const QString err = QString::fromUtf8(run.err);
    EXPECT_EQ(err.count(QLatin1Char('\n')), 1) << err.toStdString();
    EXPECT_TRUE(err.startsWith(QStringLiteral("Parlio : --meetingpaneltest : "))) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("pas encore dans Parlio pour Linux"))) << err.toStdString();
}

} // namespace
