#pragma once

#include <QImage>

class QByteArray;
class QPainter;
class QRectF;
class QString;
class QSvgRenderer;

namespace look {

// Draws `svg` into `target`. Qt SVG 6.4 sizes a drawing's text from the point size of the
// painter's font and has no answer when that font is given in pixels, as the application
// font is (fonts.cpp): a text whose size is set on its spans only would be asked for at minus
// a hundred times that size ("QFont::setPixelSize: Pixel size <= 0 (-5979)" for a span of
// 59.79 pixels) and not drawn. The painter gets the same font given in points first. Every
// SVG Parlio draws goes through here.
void drawSvg(QPainter &painter, QSvgRenderer &svg, const QRectF &target);

// The SVG drawing `svgBytes`, as written or gzip-compressed (".svgz"), drawn whole at `side`
// pixels at most, in its proportions, as QIcon draws it. Null when it cannot be read, has no
// size, is larger than `maxBytes` as written, or draws a picture it names by a file rather
// than holds (an <image> without a "data:" address): Qt's SVG reader would open that file as
// it is, and a FIFO there would hold the window for good.
QImage svgImage(const QByteArray &svgBytes, int side, qint64 maxBytes);

// Whether `file` is an SVG drawing (".svg", ".svgz") rather than a picture.
bool isSvgFile(const QString &file);

} // namespace look
