// Symbols and the bundled font, the resources every view draws with.
#include "look/engine_setup.h"
#include "look/fonts.h"
#include "look/symbol_image_provider.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTextStream>

#include <gtest/gtest.h>

#include <memory>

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
