#pragma once

#include <QImage>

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

// The SVG file drawn whole at `side` pixels at most, in its proportions, as QIcon draws it;
// null when the file cannot be read or has no size.
QImage svgFileImage(const QString &file, int side);

// Whether `file` is an SVG drawing (".svg", ".svgz") rather than a picture.
bool isSvgFile(const QString &file);

} // namespace look
