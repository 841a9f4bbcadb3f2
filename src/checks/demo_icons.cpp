/*
 * Draws one icon per demonstration application into a folder when constructed and remembers which
 * desktop entry maps to which PNG. iconFor answers from that map and hands any other path to the
 * desktop lookup.
 */
#include "checks/demo_icons.h"

#include "checks/demo_apps.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace checks {

namespace {

constexpr int side = 128;

QImage drawIcon(const demo_apps::App &app)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath square;
    // The square is inset 8 px within the 128 px image, 112 px wide, with 26 px corners; the
    // gradient runs from 18 % lighter at the top to 12 % darker at the bottom.
    square.addRoundedRect(QRectF(8, 8, side - 16, side - 16), 26, 26);
    const QColor colour = QColor::fromRgba(app.colour);
    QLinearGradient shade(0, 8, 0, side - 8);
    shade.setColorAt(0, colour.lighter(118));
    shade.setColorAt(1, colour.darker(112));
    painter.fillPath(square, shade);
    QFont font = painter.font();
    font.setPixelSize(64);
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // The initial is the name's first character: "Thunderbird" gives "T".
    painter.drawText(QRectF(0, 0, side, side), Qt::AlignCenter, QString::fromUtf8(app.name).left(1));
    return image;
}

} // namespace

DemoIconLookup::DemoIconLookup(const QString &folder)
{
    for (const demo_apps::App &app : demo_apps::all) {
        // The file is named after the entry's complete base name: "org.gnome.Notes.desktop"
        // becomes "org.gnome.Notes.png".
        const QString file = QDir(folder).filePath(
            QFileInfo(QString::fromUtf8(app.entry)).completeBaseName() + QStringLiteral(".png"));
        // Only icons that were saved are recorded, so an application whose save failed falls back
        // to the desktop lookup.
        if (drawIcon(app).save(file, "PNG"))
            files_.insert(QString::fromUtf8(app.entry), file);
    }
}

platform::AppIconSource DemoIconLookup::iconFor(const QString &appPath)
{
    const auto drawn = files_.constFind(appPath);
    if (drawn != files_.constEnd())
        return {QString(), *drawn};
    return desktop_.iconFor(appPath);
}

} // namespace checks
