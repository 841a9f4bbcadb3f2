#include "look/mascot_drawing.h"
#include "look/mascot_tray_icon.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using look::NimboDrawing;
using look::NimboMood;

namespace {

constexpr NimboMood allMoods[]
    = {NimboMood::content, NimboMood::inquiet, NimboMood::endormi, NimboMood::fier};

// The mascot on the full 200 × 200 grid, one pixel per unit, over a transparent ground.
QImage drawn(NimboMood mood, bool blink, int side = 200, QColor ground = Qt::transparent)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(ground);
    QPainter painter(&image);
    painter.scale(side / 200.0, side / 200.0);
    NimboDrawing::draw(painter, mood, blink);
    return image;
}

// Whether the pixel at grid point (x, y) is close to an opaque colour.
::testing::AssertionResult near(const QImage &image, int x, int y, QColor expected, int tolerance = 6)
{
    const QColor got = image.pixelColor(x, y);
    const bool close = std::abs(got.red() - expected.red()) <= tolerance
        && std::abs(got.green() - expected.green()) <= tolerance
        && std::abs(got.blue() - expected.blue()) <= tolerance && got.alpha() >= 250;
    if (close)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
        << "pixel (" << x << ", " << y << ") is " << got.name(QColor::HexArgb).toStdString() << ", expected "
        << expected.name().toStdString();
}

const QColor body = NimboDrawing::nimbo.at(1);
const QColor ink = NimboDrawing::ink.at(1);

TEST(MascotDrawing, PaletteHoldsTheDesignColours)
{
    EXPECT_EQ(NimboDrawing::ink.at(1).name(), QStringLiteral("#2d2440"));
    EXPECT_EQ(NimboDrawing::nimbo.at(1).name(), QStringLiteral("#fff7f3"));
    EXPECT_EQ(NimboDrawing::matcha.at(1).name(), QStringLiteral("#6dbb7c"));
    EXPECT_EQ(NimboDrawing::cheek.at(1).name(), QStringLiteral("#ff9fb4"));
    EXPECT_EQ(NimboDrawing::drop.at(1).name(), QStringLiteral("#8ec5ff"));
    EXPECT_EQ(NimboDrawing::star.at(1).name(), QStringLiteral("#ffc94d"));
    EXPECT_NEAR(NimboDrawing::ink.at(0.45).alphaF(), 0.45, 1e-4);
}

TEST(MascotDrawing, BodyOutlineLeafAndShadowSitWhereTheGridSays)
{
    const QImage image = drawn(NimboMood::content, false);
    EXPECT_TRUE(near(image, 100, 75, body));
    EXPECT_TRUE(near(image, 16, 125, ink)) << "left edge of the outline";
    EXPECT_TRUE(near(image, 184, 125, ink)) << "right edge of the outline";
    EXPECT_EQ(image.pixelColor(100, 20).alpha(), 0) << "above the head";
    // The leaf leans up and to the right from (104, 48): its middle is green, and a leaf
    // turned the wrong way would cover the head's left instead.
    EXPECT_TRUE(near(image, 121, 32, NimboDrawing::matcha.at(1), 10));
    EXPECT_EQ(image.pixelColor(85, 30).alpha(), 0);
    // The ground shadow is ink at 0.12 below the body.
    const QColor shadow = image.pixelColor(100, 183);
    EXPECT_NEAR(shadow.alphaF(), 0.12, 0.02);
}

TEST(MascotDrawing, OpenEyesHaveHighlightsAndBlinkingClosesThem)
{
    const QImage open = drawn(NimboMood::content, false);
    EXPECT_TRUE(near(open, 78, 118, ink)) << "left pupil";
    EXPECT_TRUE(near(open, 122, 118, ink)) << "right pupil";
    EXPECT_TRUE(near(open, 80, 110, QColor(Qt::white), 12)) << "highlight";
    const QImage blink = drawn(NimboMood::content, true);
    EXPECT_TRUE(near(blink, 78, 109, body)) << "no open eye while blinking";
    EXPECT_TRUE(near(blink, 78, 117, ink)) << "the closed-eye arc";
}

TEST(MascotDrawing, TheWorriedSweatDropHangsBelowItsArcEnds)
{
    const QImage image = drawn(NimboMood::inquiet, false);
    // Inside the lower half circle around (160, 98): only there if the arc runs downward.
    EXPECT_TRUE(near(image, 160, 102, NimboDrawing::drop.at(1), 10));
    EXPECT_TRUE(near(image, 160, 106, ink, 40)) << "the stroked bottom of the drop";
    EXPECT_TRUE(near(drawn(NimboMood::content, false), 160, 102, body)) << "no drop when content";
}

TEST(MascotDrawing, ProudHasStarsAndATongue)
{
    const QImage image = drawn(NimboMood::fier, false);
    EXPECT_TRUE(near(image, 34, 62, NimboDrawing::star.at(1), 10));
    EXPECT_TRUE(near(image, 174, 96, NimboDrawing::star.at(1), 10));
    EXPECT_TRUE(near(image, 100, 136, NimboDrawing::cheek.at(1), 10)) << "tongue";
    EXPECT_TRUE(near(image, 100, 131, ink)) << "open mouth";
}

TEST(MascotDrawing, BlinkChangesNothingWhenTheEyesAreClosedAnyway)
{
    for (const NimboMood mood : {NimboMood::endormi, NimboMood::fier})
        EXPECT_EQ(drawn(mood, false), drawn(mood, true)) << look::nimboMoodName(mood).toStdString();
    EXPECT_NE(drawn(NimboMood::content, false), drawn(NimboMood::content, true));
    EXPECT_NE(drawn(NimboMood::inquiet, false), drawn(NimboMood::inquiet, true));
}

TEST(MascotDrawing, EveryMoodIsItsOwnFace)
{
    for (size_t a = 0; a < std::size(allMoods); ++a) {
        for (size_t b = a + 1; b < std::size(allMoods); ++b)
            EXPECT_NE(drawn(allMoods[a], false), drawn(allMoods[b], false)) << a << " vs " << b;
    }
}

TEST(MascotDrawing, LeavesThePainterAsItFoundIt)
{
    QImage image(50, 50, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.translate(3, 4);
    painter.setPen(QPen(Qt::red, 2));
    painter.setBrush(Qt::green);
    painter.setOpacity(0.5);
    const QTransform before = painter.transform();
    NimboDrawing::draw(painter, NimboMood::fier, false);
    EXPECT_EQ(painter.transform(), before);
    EXPECT_EQ(painter.pen(), QPen(Qt::red, 2));
    EXPECT_EQ(painter.brush(), QBrush(Qt::green));
    EXPECT_DOUBLE_EQ(painter.opacity(), 0.5);
    NimboDrawing::drawSilhouette(painter);
    EXPECT_EQ(painter.compositionMode(), QPainter::CompositionMode_SourceOver);
    EXPECT_EQ(painter.transform(), before);
}

TEST(MascotSilhouette, EyesAndMouthBarsAreHoles)
{
    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        NimboDrawing::drawSilhouette(painter);
    }
    EXPECT_EQ(image.pixelColor(100, 80), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(60, 150), QColor(Qt::black));
    for (const QPoint hole : {QPoint(78, 114), QPoint(122, 114), QPoint(100, 148), QPoint(82, 148),
             QPoint(118, 148), QPoint(91, 140), QPoint(100, 136)})
        EXPECT_EQ(image.pixelColor(hole).alpha(), 0) << hole.x() << ", " << hole.y();
    EXPECT_EQ(image.pixelColor(95, 148), QColor(Qt::black)) << "between two bars";
    EXPECT_EQ(image.pixelColor(100, 30).alpha(), 0) << "no leaf in the silhouette";
}

TEST(MascotSilhouette, TrayImageIsInkedForThePanel)
{
    const QImage light = look::nimboTrayImage(64, look::TrayShade::light);
    const QImage dark = look::nimboTrayImage(64, look::TrayShade::dark);
    ASSERT_EQ(light.size(), QSize(64, 64));
    const QPoint solid(32, 12);
    EXPECT_GT(light.pixelColor(solid).lightness(), 230);
    EXPECT_LT(dark.pixelColor(solid).lightness(), 40);
    EXPECT_EQ(light.pixelColor(solid).alpha(), 255);
    EXPECT_EQ(light.pixelColor(0, 0).alpha(), 0);
    // The eyes stay holes whatever the ink (grid (78, 114) lands on (24, 34)).
    EXPECT_EQ(light.pixelColor(24, 34).alpha(), 0);
    EXPECT_EQ(dark.pixelColor(24, 34).alpha(), 0);
    const QImage sharp = look::nimboTrayImage(44, look::TrayShade::dark, 2);
    EXPECT_EQ(sharp.size(), QSize(44, 44));
    EXPECT_DOUBLE_EQ(sharp.devicePixelRatio(), 2);
}

} // namespace
