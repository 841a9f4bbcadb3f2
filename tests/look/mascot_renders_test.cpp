// Writes pictures of the mascot into the build tree (tests/look/renders/) so that a person
// can look at every mood, both grounds and several sizes side by side.
#include "look/mascot_drawing.h"
#include "look/mascot_tray_icon.h"
#include "look/palette.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using look::NimboDrawing;
using look::NimboMood;

namespace {

// A named window colour. The name goes into the file names of the pictures.
struct Ground {
    const char *name;
    QColor colour;
};
// The window backgrounds of the night and day palettes.
const Ground grounds[] = {{"night", look::UI::bg().night}, {"day", look::UI::bg().day}};
// Pixel sides of the square pictures. The largest, 256, fits a 260-pixel sheet cell.
const int sizes[] = {24, 48, 96, 256};
// Sheet rows: the first two moods get a blinking row each and the last two do not, which makes the
// 6 rows the sheet is sized for.
constexpr NimboMood moods[] = {NimboMood::content, NimboMood::inquiet, NimboMood::endormi, NimboMood::fier};

// The picture is filled with the ground first, so the mascot is seen on the window colour. The
// scale fits a 200-unit square into side pixels; for example, 48 pixels gives 0.24.
QImage mascot(NimboMood mood, bool blink, int side, QColor ground)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(ground);
    QPainter painter(&image);
    painter.scale(side / 200.0, side / 200.0);
    NimboDrawing::draw(painter, mood, blink);
    return image;
}

// The folder sits next to the test program, and mkpath creates it on first use.
QString rendersDir()
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/renders");
    QDir().mkpath(dir);
    return dir;
}

TEST(MascotRenders, EveryMoodInNightAndDayAtSeveralSizes)
{
    const QString dir = rendersDir();
    // One sheet: a row per mood (and blinking for the open-eyed moods), the sizes side by side,
    // night then day.
    constexpr int cell = 260;
    // 4 sizes × 2 grounds = 8 columns, so the sheet is 2080 × 1560 pixels.
    const int columns = int(std::size(sizes)) * int(std::size(grounds));
    QImage sheet(columns * cell, 6 * cell, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(128, 128, 128));
    QPainter sheetPainter(&sheet);
    int row = 0;
    for (const NimboMood mood : moods) {
        for (const bool blink : {false, true}) {
            // Blink variants are skipped for endormi and fier, which keeps the row count at 6.
            if (blink && (mood == NimboMood::endormi || mood == NimboMood::fier))
                continue;
            int column = 0;
            for (const Ground &ground : grounds) {
                for (const int side : sizes) {
                    const QImage image = mascot(mood, blink, side, ground.colour);
                    // The first arg call fills %1 to %4 in order, and the second fills %5 with the
                    // size. This gives names such as mascot-<mood>-blink-night-48.png.
                    const QString name = QStringLiteral("%1/mascot-%2%3-%4-%5.png")
                                             .arg(dir, look::nimboMoodName(mood),
                                                 blink ? QStringLiteral("-blink") : QString(),
                                                 QString::fromLatin1(ground.name))
                                             .arg(side);
                    ASSERT_TRUE(image.save(name)) << name.toStdString();
                    // Reading the file back checks that it decodes, and at the requested size.
                    ASSERT_EQ(QImage(name).size(), QSize(side, side));
                    // Each cell gets its ground colour before the picture is centred in it. A
                    // 24-pixel picture sits (260 − 24)/2 = 118 pixels in from the cell's edges.
                    sheetPainter.fillRect(column * cell, row * cell, cell, cell, ground.colour);
                    sheetPainter.drawImage(
                        column * cell + (cell - side) / 2, row * cell + (cell - side) / 2, image);
                    ++column;
                }
            }
            ++row;
        }
    }
    // The painter is ended so all drawing is finished on the sheet before it is saved.
    sheetPainter.end();
    EXPECT_TRUE(sheet.save(dir + QStringLiteral("/mascot-sheet.png")));
}

TEST(MascotRenders, TrayIconsForLightAndDarkPanels)
{
    const QString dir = rendersDir();
    // The sheet is not filled first, but the loop paints every one of its eight 80-pixel cells.
    QImage sheet(4 * 80, 2 * 80, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&sheet);
    int column = 0;
    for (const int side : {16, 22, 32, 64}) {
        const QImage light = look::nimboTrayImage(side, look::TrayShade::light);
        const QImage dark = look::nimboTrayImage(side, look::TrayShade::dark);
        ASSERT_TRUE(light.save(QStringLiteral("%1/mascot-tray-light-%2.png").arg(dir).arg(side)));
        ASSERT_TRUE(dark.save(QStringLiteral("%1/mascot-tray-dark-%2.png").arg(dir).arg(side)));
        // The light ink on a dark panel above, the dark ink on a light panel below.
        painter.fillRect(column * 80, 0, 80, 80, QColor(36, 36, 40));
        painter.fillRect(column * 80, 80, 80, 80, QColor(235, 235, 238));
        painter.drawImage(column * 80 + (80 - side) / 2, (80 - side) / 2, light);
        painter.drawImage(column * 80 + (80 - side) / 2, 80 + (80 - side) / 2, dark);
        ++column;
    }
    painter.end();
    EXPECT_TRUE(sheet.save(dir + QStringLiteral("/mascot-tray-sheet.png")));
}

} // namespace
