// How far the sidebar's foot lets its long texts go: all they need while they fit, else one
// height shared by those cut, in whole lines, the shorter texts keeping theirs.
#include "hub/sidebar_foot.h"

#include <QList>
#include <gtest/gtest.h>

#include <limits>
#include <ostream>

namespace {

using hub::SidebarFoot;

constexpr double footTextUncut = std::numeric_limits<double>::infinity();

struct FootTextCase {
    const char *what;
    double room;
    QList<double> wanted;
    // `footTextUncut`: nothing is cut.
    double cap;
};

void PrintTo(const FootTextCase &c, std::ostream *os)
{
    *os << c.what;
}

class FootTextCap : public ::testing::TestWithParam<FootTextCase> { };

TEST_P(FootTextCap, SharesTheRoomInWholeLines)
{
    const FootTextCase &c = GetParam();
    EXPECT_EQ(SidebarFoot::textCap(c.room, c.wanted, 14), c.cap);
}

INSTANTIATE_TEST_SUITE_P(Cases, FootTextCap,
    ::testing::Values(FootTextCase{"no text", 0, {}, footTextUncut},
        FootTextCase{"every text fits, to the pixel", 140, {70, 42, 28}, footTextUncut},
        // 140 over three texts: 46.7 each, three lines of 14.
        FootTextCase{"all cut alike", 140, {70, 70, 70}, 42},
        // The 28-pixel text keeps its two lines; 112 left for two: four lines each.
        FootTextCase{"the short one keeps its lines", 140, {28, 140, 84}, 56},
        // 100 left for two after the 40-pixel text: 50 each, three lines of 14.
        FootTextCase{"a share between two lines goes down to the line", 140, {40, 70, 70}, 42},
        FootTextCase{"never under one line", 20, {70, 70, 70}, 14}));

} // namespace
