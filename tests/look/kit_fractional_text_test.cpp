#include "kit_test_support.h"

#include "look/fonts.h"
#include "support/views/drawn_size.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QRawFont>

#include <cmath>

using kit_test::itemNamed;

namespace {

const QString sentence = QStringLiteral("Prendre des notes de cet appel ?");

// The width of `sentence` in the application's font at a whole pixel size.
double sentenceWidth(int pixels, int weight)
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(pixels);
    font.setWeight(QFont::Weight(weight));
    return QFontMetricsF(font).horizontalAdvance(sentence);
}

// The application's font at a pixel size that may fall between two whole pixels.
QRawFont fontAt(double pixels, int weight)
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(int(std::lround(pixels)));
    font.setWeight(QFont::Weight(weight));
    QRawFont raw = QRawFont::fromFont(font);
    raw.setPixelSize(pixels);
    return raw;
}

struct HalfSize {
    double pixels;
    int weight;
};

void PrintTo(const HalfSize &size, std::ostream *out)
{
    *out << size.pixels << " px, weight " << size.weight;
}

class KitHalfSize : public kit_test::KitView, public ::testing::WithParamInterface<HalfSize> {
protected:
    void SetUp() override { look::installFonts(); }
};

// A kit text at a size between two whole pixels takes the room of its letters at that size,
// neither the whole size below nor the one above: wider than the first, narrower than the
// second, about halfway between; its letters are drawn at that size and it hands the layouts
// that align on it the baseline of the font at that size.
TEST_P(KitHalfSize, HalfSizesTakeTheWidthOfTheirSize)
{
    const HalfSize size = GetParam();
    QQuickItem *row = load(QStringLiteral(R"(Row {
        FractionalSizeText { objectName: "line"; text: "%1"; pixelSize: %2; weight: %3 }
    })")
                               .arg(sentence)
                               .arg(size.pixels)
                               .arg(size.weight)
                               .toUtf8());
    ASSERT_TRUE(row);
    QQuickItem *line = itemNamed(row, "line");
    ASSERT_TRUE(line);

    const double below = sentenceWidth(int(std::floor(size.pixels)), size.weight);
    const double above = sentenceWidth(int(std::ceil(size.pixels)), size.weight);
    // One pixel more makes the sentence visibly wider: the check below can tell them apart.
    ASSERT_GT(above - below, 6);
    EXPECT_GT(line->implicitWidth(), below);
    EXPECT_LT(line->implicitWidth(), above);
    EXPECT_NEAR(line->implicitWidth(), (below + above) / 2, (above - below) / 4);
    EXPECT_DOUBLE_EQ(line->width(), line->implicitWidth());
    EXPECT_NEAR(test_support::drawnPixelSize(line), size.pixels, 0.01);
    EXPECT_NEAR(line->baselineOffset(), fontAt(size.pixels, size.weight).ascent(), 0.05);
}

INSTANTIATE_TEST_SUITE_P(Sizes, KitHalfSize,
    ::testing::Values(HalfSize{13.5, QFont::Normal}, HalfSize{13.5, QFont::DemiBold},
        HalfSize{12.5, QFont::Medium}, HalfSize{11.5, QFont::DemiBold}, HalfSize{10.5, QFont::Normal}));

// A width given to a kit text holds its letters as drawn on screen: a long sentence wraps
// within it, or is cut at its end, or shrinks to fit it down to its smallest size.
TEST_F(KitHalfSize, AGivenWidthWrapsCutsOrFitsTheTextAtThatWidth)
{
    look::installFonts();
    const QString words = sentence + u' ' + sentence;
    QQuickItem *column = load(QStringLiteral(R"(Column {
        FractionalSizeText { objectName: "natural"; text: "%1"; pixelSize: 13.5 }
        FractionalSizeText { objectName: "wrapped"; width: 120; text: "%1"; pixelSize: 13.5; wrapMode: Text.Wrap }
        FractionalSizeText { objectName: "cut"; width: 120; text: "%1"; pixelSize: 13.5; elide: Text.ElideRight }
        FractionalSizeText {
            objectName: "fitted"; width: 300; text: "%1"; pixelSize: 13.5
            fontSizeMode: Text.HorizontalFit; minimumPixelSize: 9
        }
    })")
                                  .arg(words)
                                  .toUtf8());
    ASSERT_TRUE(column);
    QQuickItem *natural = itemNamed(column, "natural");
    ASSERT_TRUE(natural);
    ASSERT_GT(natural->width(), 300);
    const auto drawnWidth = [](QQuickItem *item) {
        return item->mapRectToScene(QRectF(0, 0, item->property("contentWidth").toDouble(), 1)).width();
    };

    QQuickItem *wrapped = itemNamed(column, "wrapped");
    EXPECT_GT(wrapped->property("lineCount").toInt(), 2);
    EXPECT_LE(drawnWidth(wrapped), 120.5);
    EXPECT_GT(drawnWidth(wrapped), 60);
    EXPECT_GT(wrapped->height(), 2 * natural->height());

    QQuickItem *cut = itemNamed(column, "cut");
    EXPECT_TRUE(cut->property("truncated").toBool());
    EXPECT_LE(drawnWidth(cut), 120.5);
    EXPECT_GT(drawnWidth(cut), 60);
    EXPECT_DOUBLE_EQ(cut->height(), natural->height());

    QQuickItem *fitted = itemNamed(column, "fitted");
    EXPECT_LE(drawnWidth(fitted), 300.5);
    EXPECT_GT(drawnWidth(fitted), 150);
    EXPECT_FALSE(fitted->property("truncated").toBool());
}

// A version or a name from outside may hold what reads as markup: the kit text shows its
// characters, tags included, as wide as they are written, never as bold or italic words.
TEST_F(KitHalfSize, TextFromOutsideShowsAsWritten)
{
    look::installFonts();
    const QString outside = QStringLiteral("<b>2.0</b> <i>notes</i>");
    QQuickItem *line
        = load(QStringLiteral(R"(FractionalSizeText { text: "%1"; pixelSize: 12 })").arg(outside).toUtf8());
    ASSERT_TRUE(line);
    QFont font = QGuiApplication::font();
    font.setPixelSize(12);
    EXPECT_NEAR(line->implicitWidth(), QFontMetricsF(font).horizontalAdvance(outside), 1.0);
}

} // namespace
