#pragma once

#include <QGlyphRun>
#include <QList>
#include <QRectF>
#include <QString>
#include <QTextOption>

#include <limits>

namespace look {

// What a kit text asks to be laid out: its plain text at a size that may fall between two
// whole pixels, in the room a view gives it.
struct FractionalTextRequest {
    QString text;
    qreal pixelSize = 12;
    int weight = 400;
    QTextOption::WrapMode wrap = QTextOption::NoWrap;
    Qt::TextElideMode elide = Qt::ElideNone;
    int maximumLineCount = std::numeric_limits<int>::max();
    // Qt::AlignLeft, Qt::AlignHCenter or Qt::AlignRight, within `width`.
    Qt::Alignment alignment = Qt::AlignLeft;
    // Shrink the letters, down to `minimumPixelSize`, until the widest line fits `width`.
    bool fitWidth = false;
    qreal minimumPixelSize = 12;
    // The width a view gives; negative when it gives none (the text takes its natural width).
    qreal width = -1;
};

// The text laid out: its glyphs at the size they are drawn at, placed in the item, and the
// room it takes.
struct FractionalTextLines {
    QList<QGlyphRun> glyphs;
    // The pixel size the glyphs are drawn at: the size asked, or a smaller one that fits.
    qreal glyphPixelSize = 0;
    // The width of the widest line at the size asked, unwrapped: the text's own width.
    qreal naturalWidth = 0;
    qreal contentWidth = 0;
    qreal contentHeight = 0;
    // From the top to the first line's baseline.
    qreal baseline = 0;
    int lineCount = 0;
    // Lines left out past `maximumLineCount`, or a line cut at its end.
    bool truncated = false;
    // Where the glyphs' ink may fall, in the item.
    QRectF inkBounds;
};

// Sizes are taken to the nearest half pixel. Qt lays text out with whole pixel sizes only, so
// the lines, breaks, cuts and widths come from the font at twice the size, halved (the font's
// advances scale with its size); the glyphs themselves are then set at the size itself, so
// they keep the stems and weight the font has there.
FractionalTextLines layOutFractionalText(const FractionalTextRequest &request);

} // namespace look
