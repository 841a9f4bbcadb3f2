/*
 * Builds one Outcome from a value and one from a failure, and checks that each reports which it
 * holds and gives that back.
 */
#include "platform/outcome.h"

#include <QString>

#include <gtest/gtest.h>

namespace {
enum class Why { Offline, Refused };
}

TEST(Outcome, HoldsEitherTheValueOrTheFailure)
{
    const platform::Outcome<QString, Why> good(QStringLiteral("bonjour"));
    ASSERT_TRUE(good.ok());
    EXPECT_EQ(good.value(), QStringLiteral("bonjour"));
    EXPECT_EQ(good->size(), 7);

    const platform::Outcome<QString, Why> bad(Why::Refused);
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.failure(), Why::Refused);
}
