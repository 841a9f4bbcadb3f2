/*
 * Tests NimboDrawing::path, which reads a text of path commands and builds a QPainterPath from it.
 * Each case compares the built path with an expected list of elements, in order, by type and
 * coordinates. A table of cases covers the grammar: the letters M, L, C, Q, Z and A, separators,
 * how numbers are split or spoiled, and which groups are dropped. Arcs are checked differently.
 * Points sampled along the path are measured against a centre, a radius and a halfway point,
 * because the curve elements that approximate an arc are not pinned.
 */
#include "look/mascot_drawing.h"

#include <QPainterPath>

#include <gtest/gtest.h>

#include <vector>

using look::NimboDrawing;

namespace {

// One path element copied into plain values, so that two paths can be compared entry by entry. For
// a cubic, x and y hold a control point or the end point, depending on the type.
struct Element {
    QPainterPath::ElementType type;
    double x;
    double y;
};

// Copies the elements in path order. QPainterPath stores each cubic as one CurveToElement followed
// by two CurveToDataElement entries, so a cubic adds three entries: first control, second control,
// end.
std::vector<Element> elementsOf(const QPainterPath &path)
{
    std::vector<Element> out;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        out.push_back({e.type, e.x, e.y});
    }
    return out;
}

// The size check is an ASSERT, so a mismatch ends the check before the loop can index past the
// shorter vector. Coordinates use EXPECT_DOUBLE_EQ, so derived points such as the quadratic's 2/3
// controls must land within a few ULPs of the listed values.
void expectSame(const QPainterPath &actual, const std::vector<Element> &expected)
{
    const std::vector<Element> got = elementsOf(actual);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].type, expected[i].type) << "element " << i;
        EXPECT_DOUBLE_EQ(got[i].x, expected[i].x) << "element " << i;
        EXPECT_DOUBLE_EQ(got[i].y, expected[i].y) << "element " << i;
    }
}

constexpr auto Move = QPainterPath::MoveToElement;
constexpr auto Line = QPainterPath::LineToElement;
constexpr auto Curve = QPainterPath::CurveToElement;
constexpr auto CurveData = QPainterPath::CurveToDataElement;

struct PathCase {
    const char *name;
    const char16_t *text;
    std::vector<Element> expected;
};

// Lets gtest print only the case name when a parameterised case fails.
void PrintTo(const PathCase &c, std::ostream *os)
{
    *os << c.name;
}

class PathText : public ::testing::TestWithParam<PathCase> { };

// The fill rule is checked only when elements are expected. The empty and separator-only cases
// check just that nothing was built.
TEST_P(PathText, BuildsTheExpectedElements)
{
    const QPainterPath path = NimboDrawing::path(QString::fromUtf16(GetParam().text));
    expectSame(path, GetParam().expected);
    if (!GetParam().expected.empty()) {
        EXPECT_EQ(path.fillRule(), Qt::WindingFill);
    }
}

// Worked example for Quadratic, Q3 6 6 0 from (0,0): the first control is (0 + 2/3·3, 0 + 2/3·6) =
// (2, 4), and the second is (6 + 2/3·(3−6), 0 + 2/3·6) = (4, 4). In the spoiled-number cases, the
// spoiled number reads as 0 and the next number is taken as y. So "1.5.5 2" gives (0, 2), and "-
// 4" gives (0, 4).
INSTANTIATE_TEST_SUITE_P(Grammar, PathText,
    ::testing::Values(PathCase{"PairsAfterAMoveAreLines", u"M0 0 10 10 20 0",
                          {{Move, 0, 0}, {Line, 10, 10}, {Line, 20, 0}}},
        PathCase{"MinusStartsTheNextNumber", u"M10-5", {{Move, 10, -5}}},
        PathCase{"CommasSpacesAndGluedLettersAlike", u"M1,2L3 4", {{Move, 1, 2}, {Line, 3, 4}}},
        PathCase{"NumbersBeforeAnyLetterMove", u"5 5 10 10", {{Move, 5, 5}, {Line, 10, 10}}},
        PathCase{"Cubic", u"M0 0 C1 2 3 4 5 6",
            {{Move, 0, 0}, {Curve, 1, 2}, {CurveData, 3, 4}, {CurveData, 5, 6}}},
        // A quadratic becomes the equivalent cubic: control points at 2/3 of the way.
        PathCase{"Quadratic", u"M0 0 Q3 6 6 0",
            {{Move, 0, 0}, {Curve, 2, 4}, {CurveData, 4, 4}, {CurveData, 6, 0}}},
        PathCase{"CloseReturnsToTheStart", u"M0 0 L10 0 L10 10 Z",
            {{Move, 0, 0}, {Line, 10, 0}, {Line, 10, 10}, {Line, 0, 0}}},
        PathCase{
            "NumbersAfterCloseAreSkipped", u"M0 0 L10 0 Z 5 5", {{Move, 0, 0}, {Line, 10, 0}, {Line, 0, 0}}},
        PathCase{"UnknownLetterSwallowsOneTokenThenItsNumbers", u"M1 1 X 9 9 9 L2 2",
            {{Move, 1, 1}, {Line, 2, 2}}},
        PathCase{"RelativeCommandsAreUnknown", u"M1 1 l5 5 L2 2", {{Move, 1, 1}, {Line, 2, 2}}},
        PathCase{"TheLetterEEndsANumber", u"M1 1e5 L2 2", {{Move, 1, 1}, {Line, 2, 2}}},
        PathCase{"SecondDecimalPointSpoilsTheNumber", u"M1.5.5 2", {{Move, 0, 2}}},
        PathCase{"TabInsideANumberSpoilsIt", u"M1\t 2 3", {{Move, 0, 2}}},
        PathCase{"ALoneMinusCountsAsZero", u"M - 4", {{Move, 0, 4}}},
        PathCase{"GroupCutShortByTheEndIsDropped", u"M0 0 L10", {{Move, 0, 0}}},
        PathCase{"GroupCutShortByALetterIsDropped", u"M0 0 C1 2 L5 5", {{Move, 0, 0}, {Line, 5, 5}}},
        PathCase{"ZeroRadiusArcIsALine", u"M0 0 A0 0 0 0 1 10 0", {{Move, 0, 0}, {Line, 10, 0}}},
        PathCase{"ArcToItsOwnStartDrawsNothing", u"M3 3 A5 5 0 0 1 3 3", {{Move, 3, 3}}},
        PathCase{"Empty", u"", {}}, PathCase{"OnlySeparators", u" , ,  ", {}}),
    [](const auto &info) { return std::string(info.param.name); });

// Points along a path, to check where an arc really goes (its direction and its centre).
std::vector<QPointF> samples(const QPainterPath &path, int count)
{
    // Gives count + 1 points, both ends included, at evenly spaced fractions 0, 1/count, …, 1 of
    // the path.
    std::vector<QPointF> points;
    for (int i = 0; i <= count; ++i)
        points.push_back(path.pointAtPercent(double(i) / count));
    return points;
}

// The end points (168,98) and (152,98) are 16 apart, which is exactly 2·8. The centre is therefore
// their midpoint (160,98), and the arc is a half circle. With the sweep flag set, the arc passes
// through larger y, so the greatest y is 98 + 8 = 106, reached at x 160.
TEST(PathArc, TheSweatDropArcIsTheLowerHalfCircleAroundItsCentre)
{
    const QPainterPath arc = NimboDrawing::path(QStringLiteral("M168 98 A8 8 0 0 1 152 98"));
    // Holds the greatest y seen, which is the lowest point on screen, so it starts far below any
    // sample.
    double lowest = -1e9;
    for (const QPointF p : samples(arc, 64)) {
        EXPECT_NEAR(QLineF(p, QPointF(160, 98)).length(), 8, 0.05);
        EXPECT_GE(p.y(), 98 - 1e-6) << "a sweep arc from the right end runs through +y, down the grid";
        lowest = std::max(lowest, p.y());
    }
    EXPECT_NEAR(lowest, 106, 0.05);
    EXPECT_NEAR(arc.pointAtPercent(0.5).x(), 160, 0.05);
    // The path must end exactly on the arc's given end point, not only near it.
    const QPointF end = arc.currentPosition();
    EXPECT_NEAR(end.x(), 152, 1e-6);
    EXPECT_NEAR(end.y(), 98, 1e-6);
}

struct ArcCase {
    const char *name;
    const char16_t *text;
    QPointF centre;
    double radius;
    QPointF middle; // the point halfway along the arc
};

void PrintTo(const ArcCase &c, std::ostream *os)
{
    *os << c.name;
}

class PathArcs : public ::testing::TestWithParam<ArcCase> { };

// Every sample must lie on the expected circle. The halfway point then tells which of the two
// possible arcs on that circle was drawn.
TEST_P(PathArcs, FollowTheFlagsAroundTheRightCentre)
{
    const ArcCase &c = GetParam();
    const QPainterPath arc = NimboDrawing::path(QString::fromUtf16(c.text));
    for (const QPointF p : samples(arc, 32))
        EXPECT_NEAR(QLineF(p, c.centre).length(), c.radius, 0.05);
    const QPointF middle = arc.pointAtPercent(0.5);
    EXPECT_NEAR(middle.x(), c.middle.x(), 0.05);
    EXPECT_NEAR(middle.y(), c.middle.y(), 0.05);
}

// The two flags pick one of four arcs: large-arc picks the longer or shorter piece, and sweep
// picks the direction. For example, the small sweep-1 arc around (0,0) passes 10·(cos 45°, sin
// 45°) ≈ (7.0711, 7.0711), while the large sweep-1 arc around (10,10) passes (10 + 7.0711, 10 +
// 7.0711). In the last case the distance is 20 > 2·2, so the radius becomes 10 and the centre is
// (10,0).
INSTANTIATE_TEST_SUITE_P(Flags, PathArcs,
    ::testing::Values(
        // From (10,0) to (0,10), radius 10: the small arcs go around (0,0) or (10,10).
        ArcCase{"SmallClockwiseOnScreen", u"M10 0 A10 10 0 0 1 0 10", {0, 0}, 10, {7.0711, 7.0711}},
        ArcCase{"SmallCounterClockwise", u"M10 0 A10 10 0 0 0 0 10", {10, 10}, 10, {2.9289, 2.9289}},
        ArcCase{"LargeClockwiseOnScreen", u"M10 0 A10 10 0 1 1 0 10", {10, 10}, 10, {17.0711, 17.0711}},
        ArcCase{"LargeCounterClockwise", u"M10 0 A10 10 0 1 0 0 10", {0, 0}, 10, {-7.0711, -7.0711}},
        // An end point farther than 2r away: the radius grows to half the distance.
        ArcCase{"TooSmallRadiusGrowsToAHalfCircle", u"M0 0 A2 2 0 0 1 20 0", {10, 0}, 10, {10, -10}}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
