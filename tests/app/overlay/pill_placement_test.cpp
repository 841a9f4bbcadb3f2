// The pill's placement arithmetic in the y-up desktop space: the six anchors, clamping with
// the lower bound first, never wider than the visible frame, the default spot, the older
// "pillPosition" conversion, drops.
#include "app/overlay/pill_placement.h"

#include "support/printers.h"

#include <gtest/gtest.h>

namespace {

using pill::Screen;
using pill::Screens;

// One 1000 × 800 screen whose visible frame leaves a 40-point panel at the bottom.
const Screen wide{
    pill::screenNumber(QStringLiteral("HDMI-1")), QRectF(0, 0, 1000, 800), QRectF(0, 40, 1000, 760)};
const QSizeF rest(60, 28);

struct AnchorCase {
    double x, y; // saved fractions
    QSizeF content;
    QRectF frame;
    Qt::Alignment alignment;
    bool faceTrailing;
};

TEST(PillPlacementTest, TheAnchorKeepsItsEdgesWhenThePillGrows)
{
    // Spot centres: x 100 / 500 / 900, y 40 + 760 × fraction.
    const AnchorCase cases[] = {
        // Left third, lower half: the left and bottom edges stay.
        {0.1, 0.2, {200, 28}, QRectF(70, 178, 200, 28), Qt::AlignLeft | Qt::AlignBottom, false},
        {0.1, 0.2, {200, 60}, QRectF(70, 178, 200, 60), Qt::AlignLeft | Qt::AlignBottom, false},
        // Centre, lower half: grows equally to both sides, upwards.
        {0.5, 0.2, {200, 60}, QRectF(400, 178, 200, 60), Qt::AlignHCenter | Qt::AlignBottom, false},
        // Right third, lower half: the right edge stays.
        {0.9, 0.2, {200, 28}, QRectF(730, 178, 200, 28), Qt::AlignRight | Qt::AlignBottom, true},
        // Upper half: the top edge stays, the pill grows downwards.
        {0.1, 0.8, {200, 60}, QRectF(70, 40 + 608 + 14 - 60, 200, 60), Qt::AlignLeft | Qt::AlignTop, false},
        {0.5, 0.8, {200, 60}, QRectF(400, 602, 200, 60), Qt::AlignHCenter | Qt::AlignTop, false},
        {0.9, 0.8, {200, 60}, QRectF(730, 602, 200, 60), Qt::AlignRight | Qt::AlignTop, true},
        // At the edges the pill is kept inside the visible frame.
        {1.0, 1.0, {200, 60}, QRectF(800, 740, 200, 60), Qt::AlignRight | Qt::AlignTop, true},
        {0.0, 0.0, {200, 28}, QRectF(0, 40, 200, 28), Qt::AlignLeft | Qt::AlignBottom, false},
        // Wider than the visible frame: as wide as it, whatever the anchor, so that the pill
        // starts on the screen.
        {0.5, 0.2, {1200, 28}, QRectF(0, 178, 1000, 28), Qt::AlignHCenter | Qt::AlignBottom, false},
        {0.9, 0.2, {1200, 28}, QRectF(0, 178, 1000, 28), Qt::AlignRight | Qt::AlignBottom, true},
        {0.1, 0.8, {1200, 28}, QRectF(0, 634, 1000, 28), Qt::AlignLeft | Qt::AlignTop, false},
    };
    const Screens screens{{wide}, 0};
    for (const AnchorCase &c : cases) {
        const auto spot = pill::spot(ScreenSpot{wide.number, c.x, c.y}, screens, rest);
        ASSERT_TRUE(spot);
        const pill::Placement placement = pill::place(*spot, wide.visible, rest, c.content);
        EXPECT_EQ(placement.frame, c.frame) << c.x << " " << c.y << " " << c.content.width();
        EXPECT_EQ(placement.alignment, c.alignment) << c.x << " " << c.y;
        EXPECT_EQ(placement.faceTrailing, c.faceTrailing) << c.x << " " << c.y;
    }
}

TEST(PillPlacementTest, DefaultSpotIsCentredTenPointsAboveTheBottom)
{
    const Screens screens{{wide}, 0};
    const auto spot = pill::spot(std::nullopt, screens, rest);
    ASSERT_TRUE(spot);
    EXPECT_EQ(*spot, (pill::Spot{0, QPointF(500, 40 + 10 + 14), 0, -1}));
    EXPECT_EQ(pill::place(*spot, wide.visible, rest, rest).frame, QRectF(470, 50, 60, 28));
    // Growing: equally to both sides and upwards.
    EXPECT_EQ(pill::place(*spot, wide.visible, rest, {160, 40}).frame, QRectF(420, 50, 160, 40));
    EXPECT_FALSE(pill::spot(std::nullopt, Screens{}, rest));
}

TEST(PillPlacementTest, ASavedScreenThatIsGoneFallsBackToTheMainScreen)
{
    const Screen other{
        pill::screenNumber(QStringLiteral("DP-2")), QRectF(1000, 0, 800, 600), QRectF(1000, 0, 800, 600)};
    const Screens screens{{wide, other}, 0};
    const auto onOther = pill::spot(ScreenSpot{other.number, 0.5, 0.5}, screens, rest);
    ASSERT_TRUE(onOther);
    EXPECT_EQ(onOther->screen, 1);
    EXPECT_EQ(onOther->centre, QPointF(1400, 300));
    const auto gone = pill::spot(ScreenSpot{12345, 0.5, 0.5}, screens, rest);
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->screen, 0);
    EXPECT_EQ(gone->centre, QPointF(500, 420));
    // A screen without a name is number 0 and matches a saved 0.
    EXPECT_EQ(pill::screenNumber(QString()), 0u);
    EXPECT_EQ(pill::screenNumber(QStringLiteral("HDMI-1")), pill::screenNumber(QStringLiteral("HDMI-1")));
    EXPECT_NE(pill::screenNumber(QStringLiteral("HDMI-1")), pill::screenNumber(QStringLiteral("HDMI-2")));
}

TEST(PillPlacementTest, OlderPositionConvertsToAFraction)
{
    EXPECT_DOUBLE_EQ(pill::convertedPositionY({0.5, 40}, 900, 28), 54.0 / 900);
    EXPECT_DOUBLE_EQ(pill::convertedPositionY({0.5, 2000}, 900, 28), 1.0);
    EXPECT_DOUBLE_EQ(pill::convertedPositionY({0.5, 0.2}, 1, 28), 1.0); // raw distance, clamped
}

TEST(PillPlacementTest, ADropSavesTheAnchorItChoseAndPlacesBackTheSameFrame)
{
    const QRectF drops[] = {QRectF(50, 100, 60, 28), QRectF(470, 300, 200, 28), QRectF(880, 700, 100, 40),
        QRectF(60, 600, 60, 28)};
    const Screens screens{{wide}, 0};
    for (const QRectF &drop : drops) {
        const ScreenSpot saved = pill::dropSpot(drop, wide, rest);
        EXPECT_EQ(saved.screen, wide.number);
        const auto spot = pill::spot(saved, screens, rest);
        ASSERT_TRUE(spot);
        const pill::Placement back = pill::place(*spot, wide.visible, rest, drop.size());
        EXPECT_NEAR(back.frame.x(), drop.x(), 1e-9) << drop.x() << "," << drop.y();
        EXPECT_NEAR(back.frame.y(), drop.y(), 1e-9) << drop.x() << "," << drop.y();
    }
    // Past the very edge the fractions are clamped.
    const ScreenSpot corner = pill::dropSpot(QRectF(-200, -100, 60, 28), wide, rest);
    EXPECT_EQ(corner.x, 0);
    EXPECT_EQ(corner.y, 0);
    const ScreenSpot far = pill::dropSpot(QRectF(1100, 900, 60, 28), wide, rest);
    EXPECT_EQ(far.x, 1);
    EXPECT_EQ(far.y, 1);
}

TEST(PillPlacementTest, DraggingKeepsTheWindowOnTheVisibleFrame)
{
    EXPECT_EQ(pill::dragOrigin({520, 300}, {500, 60}, {470, 50}, wide.visible, rest), QPointF(490, 290));
    EXPECT_EQ(pill::dragOrigin({-500, -500}, {500, 60}, {470, 50}, wide.visible, rest), QPointF(0, 40));
    EXPECT_EQ(pill::dragOrigin({5000, 5000}, {500, 60}, {470, 50}, wide.visible, rest), QPointF(940, 772));
}

TEST(PillPlacementTest, TheConverterMirrorsAboutThePrimaryScreensBottom)
{
    const pill::ScreenSpace space(800);
    EXPECT_EQ(space.flip(QRectF(10, 0, 100, 40)), QRectF(10, 760, 100, 40));
    EXPECT_EQ(space.flip(space.flip(QRectF(10, 20, 100, 40))), QRectF(10, 20, 100, 40));
    EXPECT_EQ(space.flip(QPointF(5, 790)), QPointF(5, 10));
}

} // namespace
