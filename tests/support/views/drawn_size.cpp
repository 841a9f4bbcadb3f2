#include "support/views/drawn_size.h"

#include <QFont>
#include <QPointF>
#include <QQuickItem>
#include <QRawFont>
#include <QString>

namespace test_support {

namespace {

QQuickItem *firstText(QQuickItem *item)
{
    if (!item || item->inherits("QQuickText"))
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = firstText(child))
            return found;
    }
    return nullptr;
}

} // namespace

double drawnPixelSize(QQuickItem *item)
{
    QQuickItem *text = firstText(item);
    if (!text)
        return -1;
    // The font Qt loads for the item's font: a point size comes out in whole pixels too.
    const double font = QRawFont::fromFont(text->property("font").value<QFont>()).pixelSize();
    const double scale = text->mapToScene(QPointF(0, 1)).y() - text->mapToScene(QPointF(0, 0)).y();
    return font * scale;
}

QQuickItem *textItem(QQuickItem *root, const QString &text)
{
    if (!root)
        return nullptr;
    if (root->inherits("QQuickText") && root->property("text").toString() == text)
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = textItem(child, text))
            return found;
    }
    return nullptr;
}

} // namespace test_support
