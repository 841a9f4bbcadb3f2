#include "kit_test_support.h"

#include <QColor>
#include <QFont>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRawFont>

#include <cmath>
#include <tuple>

using kit_test::itemNamed;

namespace {

const QString word = QStringLiteral("Historique");

// A half size as the views use it, in the colour of one of its uses.
struct WeighedHalfSize {
    double pixels;
    int weight;
    QRgb color;
};

void PrintTo(const WeighedHalfSize &size, std::ostream *out)
{
    *out << size.pixels << " px, weight " << size.weight << ", colour " << std::hex << size.color;
}

// How much a text darkens a white ground: the sum of each pixel's darkness (0 white, 1 black)
// in square points, the darkest pixel, and the width in points between the first and the last
// column that the letters really darken.
struct Ink {
    double total = 0;
    double darkest = 0;
    double width = 0;
};

Ink inkOf(const QImage &image)
{
    Ink ink;
    const double density = image.devicePixelRatio();
    int first = image.width();
    int last = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const double darkness = (255 - qGray(image.pixel(x, y))) / 255.0;
            ink.total += darkness;
            ink.darkest = std::max(ink.darkest, darkness);
            if (darkness > 0.25) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    ink.total /= density * density;
    ink.width = last >= first ? (last - first + 1) / density : 0;
    return ink;
}

// The word drawn by the font at the size itself, its glyphs at their own advances, on a white
// image as dense as `like`, its baseline at `origin`.
QImage drawnByTheFont(const WeighedHalfSize &size, const QImage &like, QPointF origin)
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(int(std::lround(size.pixels)));
    font.setWeight(QFont::Weight(size.weight));
    QRawFont raw = QRawFont::fromFont(font);
    raw.setPixelSize(size.pixels);
    const QList<quint32> glyphs = raw.glyphIndexesForString(word);
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs);
    QList<QPointF> positions;
    QPointF pen;
    for (const QPointF &advance : advances) {
        positions.append(pen);
        pen += advance;
    }
    QGlyphRun run;
    run.setRawFont(raw);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);

    QImage image(like.size(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(like.devicePixelRatio());
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QColor::fromRgb(size.color));
    painter.drawGlyphRun(origin, run);
    return image;
}

class KitHalfSizeWeight : public ::testing::TestWithParam<std::tuple<WeighedHalfSize, double>> {
protected:
    KitHalfSizeWeight() { look::prepareEngine(engine); }

    QQmlEngine engine;
};

// A kit text at a half size is as heavy and as dark as the font draws that word at that
// size, at one and at two pixels per point: Medium stays Medium, and a grey title keeps its
// contrast; its letters span the font's width at that size.
TEST_P(KitHalfSizeWeight, HalfSizeWeightIsTheFontsAtThatSize)
{
    const auto &[size, density] = GetParam();
    test_render::OffscreenRenderer renderer(engine, density);
    QQuickItem *ground = renderer.load(QStringLiteral(R"(import QtQuick
import Parlio.Look
Rectangle {
    width: 160; height: 30; color: "white"
    FractionalSizeText { objectName: "word"; x: 6; y: 6; text: "%1"; pixelSize: %2; weight: %3; color: "%4" }
})")
                                           .arg(word)
                                           .arg(size.pixels)
                                           .arg(size.weight)
                                           .arg(QColor::fromRgb(size.color).name())
                                           .toUtf8());
    ASSERT_TRUE(ground) << renderer.errorString().toStdString();
    QQuickItem *shown = itemNamed(ground, "word");
    ASSERT_TRUE(shown);
    const QImage drawn = renderer.grab();
    ASSERT_FALSE(drawn.isNull());

    const Ink kit = inkOf(drawn);
    const Ink font = inkOf(drawnByTheFont(size, drawn, QPointF(6, 6 + shown->baselineOffset())));
    ASSERT_GT(font.total, 20);
    EXPECT_NEAR(kit.total / font.total, 1.0, 0.03) << "ink " << kit.total << " against " << font.total;
    EXPECT_NEAR(kit.darkest, font.darkest, 0.04);
    EXPECT_NEAR(kit.width, font.width, 1.0);
}

// The sizes and weights the views draw at: the sidebar's rows (Regular, grey when not chosen,
// DemiBold when chosen), the settings rows' Medium titles, the cards' and the meeting
// headings' Medium, the buttons' SemiBold captions, the today card's Regular goal line.
INSTANTIATE_TEST_SUITE_P(Sizes, KitHalfSizeWeight,
    ::testing::Combine(::testing::Values(WeighedHalfSize{13.5, QFont::Normal, qRgb(110, 110, 115)},
                           WeighedHalfSize{13.5, QFont::DemiBold, qRgb(0, 0, 0)},
                           WeighedHalfSize{13.5, QFont::Medium, qRgb(0, 0, 0)},
                           WeighedHalfSize{12.5, QFont::Medium, qRgb(0, 0, 0)},
                           WeighedHalfSize{11.5, QFont::DemiBold, qRgb(0, 0, 0)},
                           WeighedHalfSize{10.5, QFont::Normal, qRgb(0, 0, 0)}),
        ::testing::Values(1.0, 2.0)));

// The ink of `image` over white in the rows from `top` to `bottom` (window pixels, bottom
// excluded). A frame after the first paints only what changed, over a clear image.
double inkInRows(const QImage &image, int top, int bottom)
{
    QImage onWhite(image.width(), bottom - top, QImage::Format_ARGB32_Premultiplied);
    onWhite.fill(Qt::white);
    QPainter painter(&onWhite);
    painter.drawImage(QPoint(0, -top), image);
    painter.end();
    return inkOf(onWhite).total;
}

// A half-size text that a clipping parent hides (scrolled out of a list, below a sidebar's
// rows) leaves no ink outside the clip, whether it was placed there at first or moved there
// after it was drawn; the one inside the clip is drawn.
TEST(KitHalfSizeClip, ATextOutsideItsClipLeavesNoInk)
{
    QQmlEngine engine;
    look::prepareEngine(engine);
    test_render::OffscreenRenderer renderer(engine, 1.0);
    QQuickItem *ground = renderer.load(QByteArrayLiteral(R"(import QtQuick
import Parlio.Look
Rectangle {
    width: 160; height: 90; color: "white"
    Item {
        width: 160; height: 30; clip: true
        FractionalSizeText { objectName: "inside"; x: 6; y: 6; text: "Historique"; pixelSize: 13.5 }
        FractionalSizeText { objectName: "below"; x: 6; y: 40; text: "Réunions"; pixelSize: 13.5 }
    }
})"));
    ASSERT_TRUE(ground) << renderer.errorString().toStdString();
    const QImage first = renderer.grab();
    ASSERT_FALSE(first.isNull());
    EXPECT_GT(inkInRows(first, 0, 30), 20) << "the text inside the clip is drawn";
    EXPECT_EQ(inkInRows(first, 30, 90), 0) << "placed outside the clip";

    QQuickItem *inside = itemNamed(ground, "inside");
    ASSERT_TRUE(inside);
    inside->setY(60);
    const QImage moved = renderer.grab();
    EXPECT_EQ(inkInRows(moved, 0, 90), 0) << "moved out of the clip after it was drawn";
}

} // namespace
