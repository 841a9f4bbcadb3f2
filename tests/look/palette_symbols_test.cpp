// Symbols and the bundled font, the resources every view draws with.
#include "look/engine_setup.h"
#include "look/fonts.h"
#include "look/symbol_image_provider.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTextStream>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

using look::SymbolImageProvider;

namespace {

struct Coverage {
    int painted = 0;
    int offColour = 0;
};

Coverage inspect(const QImage &image, QColor colour)
{
    Coverage result;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() == 0)
                continue;
            ++result.painted;
            // Faint edge pixels lose colour precision once premultiplied.
            if (pixel.alpha() >= 64
                && (qAbs(pixel.red() - colour.red()) > 2 || qAbs(pixel.green() - colour.green()) > 2
                    || qAbs(pixel.blue() - colour.blue()) > 2))
                ++result.offColour;
        }
    }
    return result;
}

QStringList bundledNames()
{
    QFile list(QStringLiteral(":/qt/qml/Parlio/Look/resources/symbols/SOURCES.txt"));
    EXPECT_TRUE(list.open(QIODevice::ReadOnly));
    QStringList names;
    QTextStream in(&list);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (!line.isEmpty() && !line.startsWith(u'#'))
            names << line.section(u' ', 0, 0);
    }
    return names;
}

// The separate shapes of a drawn symbol (pixels at least half opaque, touching side by side).
std::vector<std::vector<QPoint>> shapesOf(const QImage &image)
{
    std::vector<std::vector<QPoint>> shapes;
    std::vector<bool> seen(size_t(image.width() * image.height()), false);
    const auto solid = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < image.width() && y < image.height()
            && image.pixelColor(x, y).alpha() >= 128;
    };
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!solid(x, y) || seen[size_t(y * image.width() + x)])
                continue;
            std::vector<QPoint> shape;
            std::vector<QPoint> todo{{x, y}};
            seen[size_t(y * image.width() + x)] = true;
            while (!todo.empty()) {
                const QPoint p = todo.back();
                todo.pop_back();
                shape.push_back(p);
                for (const QPoint next :
                    {p + QPoint(1, 0), p - QPoint(1, 0), p + QPoint(0, 1), p - QPoint(0, 1)}) {
                    if (solid(next.x(), next.y()) && !seen[size_t(next.y() * image.width() + next.x())]) {
                        seen[size_t(next.y() * image.width() + next.x())] = true;
                        todo.push_back(next);
                    }
                }
            }
            shapes.push_back(std::move(shape));
        }
    }
    return shapes;
}

// The points of a star-like shape: the directions from its centre in which it reaches
// furthest, each at least as far as every direction within 20 degrees of it.
int pointsOf(const std::vector<QPoint> &shape)
{
    QPointF centre;
    for (const QPoint p : shape)
        centre += QPointF(p);
    centre /= double(shape.size());
    std::array<double, 360> reach{};
    for (const QPoint p : shape) {
        const QPointF d = QPointF(p) - centre;
        const int degree = int(std::floor(std::atan2(d.y(), d.x()) * 180 / std::numbers::pi + 360)) % 360;
        reach[size_t(degree)] = std::max(reach[size_t(degree)], std::hypot(d.x(), d.y()));
    }
    const double furthest = *std::max_element(reach.begin(), reach.end());
    int points = 0;
    for (int i = 0; i < 360; ++i) {
        // The first of equal reaches counts, so a tip drawn on two pixels is one point.
        bool peak = reach[size_t(i)] > 0.6 * furthest;
        for (int j = -20; j <= 20 && peak; ++j) {
            const double other = reach[size_t((i + j + 360) % 360)];
            peak = j < 0 ? other < reach[size_t(i)] : other <= reach[size_t(i)];
        }
        points += peak ? 1 : 0;
    }
    return points;
}

} // namespace

TEST(Symbols, EveryListedSymbolIsBundledAndDraws)
{
    const QStringList names = bundledNames();
    // The names the account row buttons, theme button and close buttons rely on.
    for (const char *needed :
        {"speaker.wave.2", "speaker.slash", "moon", "sun.max", "circle.lefthalf.filled", "xmark"})
        EXPECT_TRUE(names.contains(QLatin1String(needed))) << needed;
    for (const QString &name : names) {
        const Coverage coverage = inspect(SymbolImageProvider::render(name, 24, Qt::red), Qt::red);
        EXPECT_GT(coverage.painted, 10) << name.toStdString();
    }
}

TEST(Symbols, TheWholeShapeTakesTheRequestedColour)
{
    const QColor colour(110, 92, 214);
    const QImage image = SymbolImageProvider::render(QStringLiteral("speaker.wave.2"), 32, colour);
    EXPECT_EQ(image.size(), QSize(32, 32));
    const Coverage coverage = inspect(image, colour);
    EXPECT_GT(coverage.painted, 50);
    EXPECT_EQ(coverage.offColour, 0);
}

TEST(Symbols, UnknownOrUnsafeNamesDrawNothing)
{
    for (const char *name : {"no.such.symbol", "../fonts/Inter-Bold", "xmark/..", "XMARK", ""}) {
        EXPECT_TRUE(SymbolImageProvider::resourcePath(QLatin1String(name)).isEmpty()) << name;
        EXPECT_EQ(inspect(SymbolImageProvider::render(QLatin1String(name), 16, Qt::red), Qt::red).painted, 0);
    }
}

TEST(Symbols, TheProviderReadsNameSizeAndColourFromTheAddress)
{
    SymbolImageProvider provider;
    QSize size;
    const QImage image = provider.requestImage(QStringLiteral("xmark?color=80ff0000"), &size, QSize(20, 20));
    EXPECT_EQ(size, QSize(20, 20));
    const Coverage coverage = inspect(image, Qt::red);
    EXPECT_GT(coverage.painted, 10);
    EXPECT_EQ(coverage.offColour, 0);
    int maxAlpha = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            maxAlpha = qMax(maxAlpha, image.pixelColor(x, y).alpha());
    EXPECT_NEAR(maxAlpha, 128, 2);
}

TEST(Symbols, TheSymbolItemLoadsThroughTheEngine)
{
    QQmlEngine engine;
    look::prepareEngine(engine);
    QQmlComponent component(&engine);
    component.setData(
        "import QtQuick\nimport Parlio.Look\nSymbol { name: \"moon\"; size: 14; color: \"#ff0000\" }",
        QUrl(QStringLiteral("file:///symbol.qml")));
    std::unique_ptr<QObject> symbol(component.create());
    ASSERT_TRUE(symbol) << component.errorString().toStdString();
    EXPECT_EQ(symbol->property("source").toUrl(), QUrl(QStringLiteral("image://symbol/moon?color=ff0000")));
    EXPECT_EQ(symbol->property("status").toInt(), 1); // Image.Ready
    EXPECT_EQ(qobject_cast<QQuickItem *>(symbol.get())->width(), 14);
}

TEST(Fonts, InterIsTheApplicationFont)
{
    EXPECT_TRUE(look::installFonts());
    EXPECT_EQ(QGuiApplication::font().family(), QStringLiteral("Inter"));
    EXPECT_TRUE(QFontDatabase::styles(QStringLiteral("Inter")).contains(QStringLiteral("Semi Bold")))
        << QFontDatabase::styles(QStringLiteral("Inter")).join(u',').toStdString();
}

// A bundled face is left to the desktop's copy only when that copy is the very same build.
TEST(Fonts, OnlyTheSameBuildOfAFaceCountsAsInstalled)
{
    QFile bundled(QStringLiteral(":/qt/qml/Parlio/Look/resources/fonts/Inter-SemiBold.otf"));
    ASSERT_TRUE(bundled.open(QIODevice::ReadOnly));
    const QByteArray face = bundled.readAll();
    // fonts-inter (in the project's package list) ships this very file.
    EXPECT_TRUE(look::desktopHasFace(face));

    QByteArray otherBuild = face;
    const qsizetype tables = (uchar(face[4]) << 8) | uchar(face[5]);
    for (qsizetype i = 0; i < tables; ++i) {
        const qsizetype record = 12 + 16 * i;
        if (face.mid(record, 4) == "head") {
            const qsizetype head = (uchar(face[record + 8]) << 24) | (uchar(face[record + 9]) << 16)
                | (uchar(face[record + 10]) << 8) | uchar(face[record + 11]);
            otherBuild[head + 8] = char(otherBuild[head + 8] ^ 0x5a); // another checksum
        }
    }
    EXPECT_FALSE(look::desktopHasFace(otherBuild));
    EXPECT_FALSE(look::desktopHasFace(QByteArray()));
    EXPECT_FALSE(look::desktopHasFace(face.left(40)));
}

// The command tab's symbol: three separate stars of four points each.
TEST(Symbols, TheCommandSymbolIsThreeFourPointedStars)
{
    const auto shapes = shapesOf(SymbolImageProvider::render(QStringLiteral("sparkles"), 96, Qt::black));
    ASSERT_EQ(shapes.size(), 3u);
    for (const auto &shape : shapes)
        EXPECT_EQ(pointsOf(shape), 4) << shape.size() << " pixels";
}
