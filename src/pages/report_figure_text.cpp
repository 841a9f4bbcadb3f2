/*
 * Paints one line of text filled with a vertical gradient from the top colour to the bottom
 * colour. The font shrinks to fit the item's width, but never below the minimum scale. Each font
 * setter calls relayout, which sets the implicit size from the text at full scale and signals that
 * the layout and the fit changed. A size change only refreshes the fit and repaints.
 */
#include "pages/report_figure_text.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace pages {

FigureText::FigureText(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    relayout();
}

void FigureText::setText(const QString &text)
{
    if (text_ == text)
        return;
    text_ = text;
    relayout();
}

void FigureText::setPixelSize(qreal size)
{
    if (qFuzzyCompare(pixelSize_, size) || !(size > 0))
        return;
    pixelSize_ = size;
    relayout();
}

void FigureText::setWeight(int weight)
{
    if (weight_ == weight)
        return;
    weight_ = weight;
    relayout();
}

void FigureText::setLetterSpacing(qreal spacing)
{
    // Both sides are shifted by 1000 because qFuzzyCompare is meant for values away from zero, and
    // letter spacing is often 0.
    if (qFuzzyCompare(letterSpacing_ + 1000, spacing + 1000))
        return;
    letterSpacing_ = spacing;
    relayout();
}

void FigureText::setMinimumScale(qreal scale)
{
    scale = std::clamp<qreal>(scale, 0.05, 1);
    if (qFuzzyCompare(minimumScale_, scale))
        return;
    minimumScale_ = scale;
    relayout();
}

void FigureText::setTopColor(const QColor &color)
{
    if (top_ == color)
        return;
    top_ = color;
    Q_EMIT colorsChanged();
    update();
}

void FigureText::setBottomColor(const QColor &color)
{
    if (bottom_ == color)
        return;
    bottom_ = color;
    Q_EMIT colorsChanged();
    update();
}

QFont FigureText::font(qreal scale) const
{
    QFont f = QGuiApplication::font();
    // Pixel size is kept at 1 or more and weight within 1 to 1000, the range QFont takes. Letter
    // spacing scales with the font.
    f.setPixelSize(std::max(1, int(std::lround(pixelSize_ * scale))));
    f.setWeight(QFont::Weight(std::clamp(weight_, 1, 1000)));
    f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing_ * scale);
    return f;
}

qreal FigureText::naturalWidth() const
{
    return QFontMetricsF(font()).horizontalAdvance(text_);
}

qreal FigureText::fitScale() const
{
    const qreal natural = naturalWidth();
    if (!(width() > 0) || natural <= width())
        return 1;
    // Text 200 wide in an item 150 wide gives 0.75. With a minimum of 0.8 the scale stays 0.8, and
    // the clip in paint cuts what overflows.
    return std::max(minimumScale_, width() / natural);
}

void FigureText::relayout()
{
    const QFontMetricsF metrics(font());
    // The implicit size is the text at full scale, rounded up; fitting happens only when painting.
    setImplicitSize(std::ceil(metrics.horizontalAdvance(text_)), std::ceil(metrics.height()));
    Q_EMIT layoutChanged();
    Q_EMIT fitScaleChanged();
    update();
}

void FigureText::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) {
        Q_EMIT fitScaleChanged();
        update();
    }
}

void FigureText::paint(QPainter *painter)
{
    const QFont f = font(fitScale());
    const QFontMetricsF metrics(f);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, top_);
    gradient.setColorAt(1, bottom_);
    painter->setRenderHint(QPainter::TextAntialiasing);
    painter->setFont(f);
    painter->setPen(QPen(QBrush(gradient), 1));
    painter->setClipRect(boundingRect());
    // Centred vertically on the line, like a one-line Text.
    const qreal baseline = (height() - metrics.height()) / 2 + metrics.ascent();
    painter->drawText(QPointF(0, baseline), text_);
}

} // namespace pages
