#include "look/fractional_text_layout.h"

#include <QFont>
#include <QFontMetricsF>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace look {

namespace {

// The layout's font is twice the size asked: a whole pixel size for every half size.
constexpr qreal layoutScale = 2;

int doubled(qreal pixels)
{
    return std::max(1, int(std::lround(pixels * layoutScale)));
}

QFont layoutFont(int doubledPixels, int weight)
{
    QFont font; // the application's font: Inter (installFonts)
    font.setPixelSize(doubledPixels);
    font.setWeight(QFont::Weight(weight));
    return font;
}

// One line as laid out at twice the size: its glyphs, where it starts and how wide it is.
struct Line {
    QList<QGlyphRun> glyphs;
    qreal width = 0;
    qreal y = 0;
    qreal height = 0;
    qreal ascent = 0;
};

struct Pass {
    QList<Line> lines;
    bool truncated = false;

    qreal widest() const
    {
        qreal widest = 0;
        for (const Line &line : lines)
            widest = std::max(widest, line.width);
        return widest;
    }
};

Line lineOf(const QTextLine &line)
{
    return {line.glyphRuns(), line.naturalTextWidth(), line.y(), line.height(), line.ascent()};
}

// The last line shown, cut at its end (or where `mode` says) with an ellipsis to fit `width`.
// `more` tells that lines were left out after it.
Line cutLine(const QString &text, const QTextLine &last, bool more, const QFont &font, Qt::TextElideMode mode,
    qreal width)
{
    const QFontMetricsF metrics(font);
    QString rest = text.mid(last.textStart());
    rest.replace(QChar::LineSeparator, u' ');
    QString shown = metrics.elidedText(rest, mode, width);
    if (more && shown == rest) {
        // What was left out stands on lines of its own: the line itself fits, and still ends
        // with the ellipsis that says more follows.
        shown = metrics.elidedText(
            text.mid(last.textStart(), last.textLength()).trimmed() + QChar(0x2026), mode, width);
    }
    QTextLayout layout(shown, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(FLT_MAX);
    line.setPosition(QPointF(0, last.y()));
    layout.endLayout();
    Line cut = lineOf(line);
    // The line keeps its height and baseline: a cut never moves the text.
    cut.height = last.height();
    cut.ascent = last.ascent();
    return cut;
}

// The text at one size (twice the size asked), broken into lines at `lineWidth`, without
// more than the lines allowed; the last one cut to fit when the text asks for it.
Pass layOut(const QString &text, const QFont &font, const FractionalTextRequest &request, qreal lineWidth)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(request.wrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QList<QTextLine> lines;
    qreal y = 0;
    while (lines.size() < std::max(1, request.maximumLineCount)) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(lineWidth);
        line.setPosition(QPointF(0, y));
        y += line.height();
        lines.append(line);
    }
    layout.endLayout();

    Pass pass;
    for (const QTextLine &line : lines)
        pass.lines.append(lineOf(line));
    if (lines.isEmpty())
        return pass;
    const QTextLine &last = lines.constLast();
    const bool more = last.textStart() + last.textLength() < text.size();
    const bool wider = last.naturalTextWidth() > lineWidth;
    pass.truncated = more;
    if (request.elide != Qt::ElideNone && (more || wider)) {
        pass.lines.last() = cutLine(text, last, more, font, request.elide, lineWidth);
        pass.truncated = true;
    }
    return pass;
}

// A glyph run laid out at twice the size, set at the size itself: the same glyphs at half
// the distances, drawn by the font at that size.
QGlyphRun atOwnSize(QGlyphRun run, qreal glyphPixelSize, qreal shift)
{
    QRawFont font = run.rawFont();
    font.setPixelSize(glyphPixelSize);
    QList<QPointF> positions = run.positions();
    for (QPointF &position : positions)
        position = QPointF(position.x() + shift, position.y()) / layoutScale;
    run.setRawFont(font);
    run.setPositions(positions);
    // Measured again from the glyphs at their new size.
    run.setBoundingRect(QRectF());
    return run;
}

} // namespace

FractionalTextLines layOutFractionalText(const FractionalTextRequest &request)
{
    QString text = request.text;
    text.replace(u'\n', QChar::LineSeparator);
    const bool widthGiven = request.width >= 0;
    const qreal lineWidth = widthGiven ? request.width * layoutScale : FLT_MAX;

    const int full = doubled(request.pixelSize);
    FractionalTextRequest natural = request;
    natural.wrap = QTextOption::NoWrap;
    natural.elide = Qt::ElideNone;
    const Pass unwrapped = layOut(text, layoutFont(full, request.weight), natural, FLT_MAX);
    int size = full;
    if (request.fitWidth && widthGiven) {
        FractionalTextRequest uncut = request;
        uncut.elide = Qt::ElideNone;
        const int smallest = std::min(full, doubled(request.minimumPixelSize));
        while (size > smallest
            && layOut(text, layoutFont(size, request.weight), uncut, lineWidth).widest() > lineWidth)
            --size;
    }
    const Pass pass
        = widthGiven ? layOut(text, layoutFont(size, request.weight), request, lineWidth) : unwrapped;

    FractionalTextLines result;
    result.glyphPixelSize = size / layoutScale;
    result.naturalWidth = unwrapped.widest() / layoutScale;
    result.contentWidth = pass.widest() / layoutScale;
    result.lineCount = int(pass.lines.size());
    result.truncated = pass.truncated;
    if (!pass.lines.isEmpty()) {
        const Line &last = pass.lines.constLast();
        result.contentHeight = (last.y + last.height) / layoutScale;
        result.baseline = (pass.lines.constFirst().y + pass.lines.constFirst().ascent) / layoutScale;
    }
    const qreal alignWidth = widthGiven ? lineWidth : pass.widest();
    const qreal along = request.alignment & Qt::AlignRight ? 1
        : request.alignment & Qt::AlignHCenter             ? 0.5
                                                           : 0;
    for (const Line &line : pass.lines) {
        const qreal shift = (alignWidth - line.width) * along;
        for (const QGlyphRun &run : line.glyphs) {
            const QGlyphRun shown = atOwnSize(run, result.glyphPixelSize, shift);
            result.glyphs.append(shown);
            result.inkBounds |= shown.boundingRect();
        }
    }
    return result;
}

} // namespace look
