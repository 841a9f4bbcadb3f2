/*
 * Checks the tour's geometry helpers against worked numbers. The helpers cover the hole grown
 * around a target rectangle, where the bubble and the bobbing arrow sit beside it, and the arrow's
 * outline as points and as an SVG path. They also cover the scrim's
 * outer-rectangle-plus-rounded-hole path and the mask that decides which clicks the dark part
 * takes. The bubble cases run as one parameterised test, with each instance named after its case.
 */
#include "pages/tour_geometry.h"
#include "support/case_names.h"

#include <QPainterPath>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using tour::TourGeometry;
using tour::TourScrimMask;

namespace {

TEST(TourGeometryTest, HoleGrowsFourSidewaysAndThreeUpAndDown)
{
    // Worked: x 10 − 4 = 6, y 100 − 3 = 97, width 180 + 8 = 188, height 30 + 6 = 36.
    EXPECT_EQ(TourGeometry::hole(QRectF(10, 100, 180, 30)), QRectF(6, 97, 188, 36));
}

struct BubbleCase {
    const char *name;
    QRectF hole;
    double overlayHeight;
    double bubbleHeight;
    // The cases bear out this rule: the hole's vertical centre minus half the bubble height, kept
    // at least 16 from the top and at most overlayHeight − bubbleHeight − 16. Where the two limits
    // clash, the bottom one wins: in the short window the value is 100 − 120 − 16 = −36, not 16.
    // In the last case the hole's centre is 724, so 724 − 60 = 664, exactly the limit.
    double expectedY;
};

// Hole right edge 200 → bubble x 252 in every case.
const BubbleCase kBubbleCases[] = {
    {"centred on the hole", QRectF(0, 300, 200, 40), 800, 120, 320 - 60},
    {"kept 16 from the top", QRectF(0, 10, 200, 30), 800, 120, 16},
    {"kept 16 from the bottom", QRectF(0, 760, 200, 30), 800, 120, 800 - 120 - 16},
    {"bottom limit wins in a short window", QRectF(0, 40, 200, 30), 100, 120, 100 - 120 - 16},
    {"exactly at the bottom limit", QRectF(0, 704, 200, 40), 800, 120, 664},
};

class BubblePlacementTest : public ::testing::TestWithParam<BubbleCase> { };

TEST_P(BubblePlacementTest, SitsBesideTheHoleWithinTheMargins)
{
    const BubbleCase &c = GetParam();
    // Only the overlay height feeds the expected values; the width stays 1000 in every case.
    const QPointF origin = TourGeometry::bubbleOrigin(c.hole, QSizeF(1000, c.overlayHeight), c.bubbleHeight);
    EXPECT_DOUBLE_EQ(origin.x(), c.hole.right() + 52);
    EXPECT_DOUBLE_EQ(origin.y(), c.expectedY);
}

// The fourth argument gives each instance its name, so a failure shows which case broke.
INSTANTIATE_TEST_SUITE_P(
    Cases, BubblePlacementTest, ::testing::ValuesIn(kBubbleCases), test_support::byCaseName);

TEST(TourGeometryTest, ArrowBobsBetweenTwelveAndTwentyTwoRightOfTheHole)
{
    const QRectF hole(6, 97, 188, 36); // right 194, middle 115
    // The expected x values fit right + 17 + 5·sin(4.2·t). That gives 17 at t = 0, 22 a quarter
    // period on, and 12 at three quarters. The looser 1e-6 tolerance after 1000 periods allows for
    // rounding in the large t.
    const double period = 2 * std::numbers::pi / 4.2;
    const QPointF still = TourGeometry::arrowOrigin(hole, 0);
    EXPECT_DOUBLE_EQ(still.x(), 194 + 17);
    EXPECT_DOUBLE_EQ(still.y(), 115 - 10);
    EXPECT_NEAR(TourGeometry::arrowOrigin(hole, period / 4).x(), 194 + 22, 1e-9);
    EXPECT_NEAR(TourGeometry::arrowOrigin(hole, 3 * period / 4).x(), 194 + 12, 1e-9);
    EXPECT_NEAR(TourGeometry::arrowOrigin(hole, 1000 * period).x(), 194 + 17, 1e-6);
}

TEST(TourGeometryTest, ArrowPointsLeftWithItsHeadAndShaft)
{
    // For a 30 × 20 box the tip is at the left middle (0, 10). The head ends at 13.8 (46% of 30),
    // and the shaft runs from 6.4 to 13.6, a band 7.2 high centred on 10.
    const QList<QPointF> points = TourGeometry::arrowPoints(QSizeF(30, 20));
    const QList<QPointF> expected{
        {0, 10}, {13.8, 0}, {13.8, 6.4}, {30, 6.4}, {30, 13.6}, {13.8, 13.6}, {13.8, 20}};
    ASSERT_EQ(points.size(), expected.size());
    for (qsizetype i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(points[i].x(), expected[i].x(), 1e-9) << i;
        EXPECT_NEAR(points[i].y(), expected[i].y(), 1e-9) << i;
    }
    // The path starts with M at the first point, uses L for each point after it, and is closed
    // with Z.
    EXPECT_TRUE(TourGeometry::arrowSvg(QSizeF(30, 20)).startsWith(QStringLiteral("M 0 10 L 13.8 0 ")));
    EXPECT_TRUE(TourGeometry::arrowSvg(QSizeF(30, 20)).endsWith(QLatin1Char('Z')));
}

// swallowed is what mask.contains is expected to return: true where the dark part takes the click.
struct ClickCase {
    QPointF point;
    bool swallowed;
};

TEST(TourScrimMaskTest, SwallowsClicksOnTheDarkPartOnly)
{
    TourScrimMask mask;
    mask.setSize(QSizeF(800, 600));
    mask.setHole(QRectF(100, 100, 200, 40));
    // The hole's corners are rounded with radius 12. (101, 101) is about 15.6 from the corner
    // circle's centre (112, 112), so it falls outside the arc and stays dark. (112, 101) lies on
    // the straight top edge. Points beyond 800 × 600 are outside the mask altogether.
    const ClickCase cases[] = {
        {{50, 50}, true}, // dark part
        {{200, 120}, false}, // inside the hole
        {{101, 101}, true}, // cut off by the rounded corner
        {{112, 101}, false}, // along the top edge, past the corner
        {{700, 580}, true}, {{900, 100}, false}, // outside the overlay
    };
    for (const ClickCase &c : cases)
        EXPECT_EQ(mask.contains(c.point), c.swallowed) << c.point.x() << "," << c.point.y();
}

TEST(TourGeometryTest, ScrimPathDrawsTheSameAreaAsTheMask)
{
    const QString svg = TourGeometry::scrimSvg(QSizeF(800, 600), QRectF(100, 100, 200, 40));
    // The whole overlay rectangle comes first, then the hole's outline. That outline starts on its
    // top edge one radius in from the left (100 + 12 = 112), and the arc ends 12 down the right
    // edge at (300, 112).
    EXPECT_TRUE(svg.startsWith(QStringLiteral("M 0 0 L 800 0 L 800 600 L 0 600 Z M 112 100 ")));
    EXPECT_TRUE(svg.contains(QStringLiteral("A 12 12 0 0 1 300 112")));
    // A hole thinner than two radii keeps its corners within its size.
    EXPECT_TRUE(TourGeometry::scrimSvg(QSizeF(100, 100), QRectF(10, 10, 10, 6))
                    .contains(QStringLiteral("A 3 3 0 0 1")));
}

} // namespace
