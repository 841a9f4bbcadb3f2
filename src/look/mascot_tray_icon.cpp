#include "look/mascot_tray_icon.h"

#include "look/mascot_drawing.h"

#include <QPainter>

namespace look {

namespace {

// The silhouette is the body alone (x 16…184, y 42…175 on the grid); a tray slot is tiny,
// so the body's box, not the whole grid, is fitted into the square, with a hair of margin.
constexpr QPointF bodyCentre(100, 108.5);
constexpr double bodySpan = 168 + 8;

} // namespace

QImage nimboTrayImage(int side, TrayShade shade, qreal devicePixelRatio)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.translate(side / 2.0, side / 2.0);
        painter.scale(side / bodySpan, side / bodySpan);
        painter.translate(-bodyCentre);
        NimboDrawing::drawSilhouette(painter);

        // Recolour the black silhouette, keeping its alpha (holes and antialiased edges).
        painter.resetTransform();
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(
            image.rect(), shade == TrayShade::light ? QColor(245, 245, 247) : QColor(29, 29, 31));
    }
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

} // namespace look
