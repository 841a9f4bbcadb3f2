#include "look/fractional_size_letters.h"

#include "look/fractional_text_node.h"

#include <QQmlInfo>

namespace look {

FractionalSizeLetters::FractionalSizeLetters(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

template <typename T>
void FractionalSizeLetters::change(T &field, T value, void (FractionalSizeLetters::*changed)())
{
    if (field == value)
        return;
    field = value;
    Q_EMIT(this->*changed)();
    layOut();
}

void FractionalSizeLetters::setText(const QString &text)
{
    change(request_.text, text, &FractionalSizeLetters::textChanged);
}

void FractionalSizeLetters::setPixelSize(qreal pixelSize)
{
    change(request_.pixelSize, pixelSize, &FractionalSizeLetters::pixelSizeChanged);
}

void FractionalSizeLetters::setWeight(int weight)
{
    change(request_.weight, weight, &FractionalSizeLetters::weightChanged);
}

void FractionalSizeLetters::setColor(const QColor &color)
{
    if (color_ == color)
        return;
    color_ = color;
    Q_EMIT colorChanged();
    update();
}

void FractionalSizeLetters::setTextFormat(int format)
{
    if (format != Qt::PlainText)
        qmlWarning(this) << "FractionalSizeText shows plain text only";
}

void FractionalSizeLetters::setWrapMode(int mode)
{
    change(request_.wrap, QTextOption::WrapMode(mode), &FractionalSizeLetters::wrapModeChanged);
}

void FractionalSizeLetters::setElide(int mode)
{
    change(request_.elide, Qt::TextElideMode(mode), &FractionalSizeLetters::elideChanged);
}

void FractionalSizeLetters::setMaximumLineCount(int count)
{
    change(request_.maximumLineCount, count, &FractionalSizeLetters::maximumLineCountChanged);
}

void FractionalSizeLetters::setHorizontalAlignment(int alignment)
{
    change(request_.alignment, Qt::Alignment(alignment), &FractionalSizeLetters::horizontalAlignmentChanged);
}

void FractionalSizeLetters::setFontSizeMode(int mode)
{
    change(request_.fitWidth, (mode & horizontalFit) != 0, &FractionalSizeLetters::fontSizeModeChanged);
}

void FractionalSizeLetters::setMinimumPixelSize(qreal pixelSize)
{
    change(request_.minimumPixelSize, pixelSize, &FractionalSizeLetters::minimumPixelSizeChanged);
}

void FractionalSizeLetters::componentComplete()
{
    QQuickItem::componentComplete();
    layOut();
}

void FractionalSizeLetters::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // A width given by the view breaks, cuts or fits the text; one that only follows the
    // text's own width changes nothing.
    const qreal given = widthValid() ? newGeometry.width() : -1;
    if (given != request_.width)
        layOut();
}

void FractionalSizeLetters::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    // The texture that other scene graphs show is painted at the window's pixel density.
    if (change == ItemDevicePixelRatioHasChanged)
        update();
}

void FractionalSizeLetters::layOut()
{
    // Laid out once every property is set, then at each change.
    if (!isComponentComplete())
        return;
    request_.width = widthValid() ? width() : -1;
    lines_ = layOutFractionalText(request_);
    setImplicitSize(lines_.naturalWidth, lines_.contentHeight);
    setBaselineOffset(lines_.baseline);
    Q_EMIT laidOut();
    update();
}

QSGNode *FractionalSizeLetters::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    if (lines_.glyphs.isEmpty()) {
        delete old;
        return nullptr;
    }
    // A pixel around the glyphs' outlines for the antialiased edge.
    return fractionalTextNode(
        old, window(), {lines_.glyphs, color_, lines_.inkBounds.adjusted(-1, -1, 1, 1)});
}

} // namespace look
