// `parlio --render-carte`: the meeting offer card over a picture, as one PNG.
#include "parlio_process.h"

#include "support/temp_home.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

using checks_test::runParlio;

namespace {

// A picture of one colour: the blur leaves it as it is, so whatever is not that colour in the
// render is the card.
QString yellowPicture(const QString &folder)
{
    QImage image(1000, 1000, QImage::Format_RGB32);
    image.fill(QColor(255, 200, 0));
    const QString path = QDir(folder).filePath(QStringLiteral("fond.png"));
    EXPECT_TRUE(image.save(path));
    return path;
}

bool yellow(const QImage &image, int x, int y)
{
    const QColor c = image.pixelColor(x, y);
    return c.red() > 240 && c.green() > 185 && c.green() < 215 && c.blue() < 15;
}

TEST(RenderCard, DrawsTheCardInTheLowerLeftCornerOverThePicture)
{
    const QString home = test_support::tempHome();
    const QString out = QDir(home).filePath(QStringLiteral("carte.png"));
    const auto run = runParlio({QStringLiteral("--render-carte"), out, yellowPicture(home)});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.lines(), QStringList(QStringLiteral("OK : ") + out));
    const QImage image(out);
    ASSERT_EQ(image.size(), QSize(1640, 760));
    // The bar: 360 × 36 points, 26 points from the left and bottom edges, two pixels a point.
    const int middle = 760 - 2 * (26 + 18);
    EXPECT_TRUE(yellow(image, 2 * 26 - 3, middle));
    EXPECT_FALSE(yellow(image, 2 * 26 + 3, middle));
    EXPECT_TRUE(yellow(image, 300, 760 - 2 * 26 + 3));
    EXPECT_FALSE(yellow(image, 300, 760 - 2 * 26 - 3));
    EXPECT_TRUE(yellow(image, 2 * (26 + 360) + 3, middle));
    EXPECT_LT(image.pixelColor(2 * 26 + 10, middle).lightnessF(), 0.3); // the dark glass before the mark
    EXPECT_TRUE(yellow(image, 800, 100));
}

TEST(RenderCard, OuvertShowsTheYesButtonAndIsNoPicture)
{
    const QString home = test_support::tempHome();
    const QString closed = QDir(home).filePath(QStringLiteral("ferme.png"));
    const QString open = QDir(home).filePath(QStringLiteral("ouvert.png"));
    const QString picture = yellowPicture(home);
    ASSERT_EQ(runParlio({QStringLiteral("--render-carte"), closed, picture}).exitCode, 0);
    ASSERT_EQ(
        runParlio({QStringLiteral("--render-carte"), open, picture, QStringLiteral("--ouvert")}).exitCode, 0);
    // "Oui" is a cream button just left of the close icon, where "Appel détecté" ends.
    const QPoint onButton(2 * (26 + 360 - 6 - 18 - 8 - 10), 760 - 2 * (26 + 18) - 16);
    EXPECT_GT(QImage(open).pixelColor(onButton).lightnessF(), 0.85);
    EXPECT_LT(QImage(closed).pixelColor(onButton).lightnessF(), 0.3);

    // "--ouvert" right after the file is a flag, not the picture: the bundled backdrop.
    const QString bundled = QDir(home).filePath(QStringLiteral("fond-livre.png"));
    const auto run = runParlio({QStringLiteral("--render-carte"), bundled, QStringLiteral("--ouvert")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.lines(), QStringList(QStringLiteral("OK : ") + bundled));
    EXPECT_EQ(QImage(bundled).size(), QSize(1640, 760));
}

TEST(RenderCard, APictureThatCannotBeReadIsReportedWithOne)
{
    const QString home = test_support::tempHome();
    const QString notPicture = QDir(home).filePath(QStringLiteral("texte.png"));
    QFile text(notPicture);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("pas une image");
    text.close();
    const QString truncated = QDir(home).filePath(QStringLiteral("coupe.png"));
    {
        QFile whole(yellowPicture(home));
        ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
        QFile cut(truncated);
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
        cut.write(whole.read(40));
    }
    for (const QString &picture :
        {QDir(home).filePath(QStringLiteral("absente.png")), notPicture, truncated}) {
        const QString out = QDir(home).filePath(QStringLiteral("rien.png"));
        const auto run = runParlio({QStringLiteral("--render-carte"), out, picture});
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.lines(), QStringList(QStringLiteral("Fond introuvable : ") + picture));
        EXPECT_FALSE(QFile::exists(out));
    }
}

} // namespace
