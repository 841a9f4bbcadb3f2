#include "look/svg_image.h"

#include <QFont>
#include <QPaintDevice>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QSvgRenderer>

namespace look {

void drawSvg(QPainter &painter, QSvgRenderer &svg, const QRectF &target)
{
    // The caller's painter keeps its own font.
    painter.save();
    QFont font = painter.font();
    if (font.pointSizeF() <= 0 && font.pixelSize() > 0 && painter.device()) {
        font.setPointSizeF(font.pixelSize() * 72.0 / painter.device()->logicalDpiY());
        painter.setFont(font);
    }
    svg.render(&painter, target);
    painter.restore();
}

QImage svgFileImage(const QString &file, int side)
{
    QSvgRenderer svg(file);
    if (!svg.isValid())
        return {};
    QSize size = svg.defaultSize();
    if (size.isEmpty())
        return {};
    size.scale(side, side, Qt::KeepAspectRatio);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    drawSvg(painter, svg, QRectF(image.rect()));
    return image;
}

bool isSvgFile(const QString &file)
{
    return file.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)
        || file.endsWith(QStringLiteral(".svgz"), Qt::CaseInsensitive);
}

} // namespace look
