#pragma once

#include <QImage>

class QByteArray;
class QPainter;
class QRectF;
class QSvgRenderer;

namespace look {

// Draws `svg` into `target`. Qt SVG 6.4 sizes a drawing's text from the point size of the
// painter's font and has no answer when that font is given in pixels, as the application
// font is (fonts.cpp): a text whose size is set on its spans only would be asked for at minus
// a hundred times that size ("QFont::setPixelSize: Pixel size <= 0 (-5979)" for a span of
// 59.79 pixels) and not drawn. The painter gets the same font given in points first. Every
// SVG Parlio draws goes through here.
void drawSvg(QPainter &painter, QSvgRenderer &svg, const QRectF &target);

// The SVG drawing `svgBytes`, as written or gzip-compressed, drawn whole at `side` pixels at
// most, in its proportions, as QIcon draws it. Null when it is no SVG drawing (its first
// element is no <svg>), cannot be read, has no size, is larger than `maxBytes` as written
// (inflated within that limit, as Qt would inflate it without one), or draws a picture it
// does not hold as a modest one (isModestPicture) in base64: Qt's SVG reader would open a
// picture named by a file as it is, and a FIFO there would hold the window for good.
QImage svgImage(const QByteArray &svgBytes, int side, qint64 maxBytes);

} // namespace look
