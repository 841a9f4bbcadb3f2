#include "support/views/drawn_size.h"

#include <QFont>
#include <QPointF>
#include <QQuickItem>
#include <QRawFont>
#include <QString>

namespace test_support {

namespace {

// A Text, or the kit's half-size text: an item that shows one text in one font.
bool showsOneFont(const QQuickItem *item)
{
    return item->inherits("QQuickText") || isKitText(item);
}

QQuickItem *firstText(QQuickItem *item)
{
    if (!item || showsOneFont(item))
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = firstText(child))
            return found;
    }
    return nullptr;
}

} // namespace

bool isKitText(const QQuickItem *item)
{
    return item->inherits("look::FractionalSizeLetters");
}

double drawnPixelSize(QQuickItem *item)
{
    QQuickItem *text = firstText(item);
    if (!text)
        return -1;
    // The kit's half-size text sets its glyphs' font at the size it tells; for a Text, the font
    // Qt loads for the item's font (a point size comes out in whole pixels too).
    const double font = isKitText(text)
        ? text->property("glyphPixelSize").toDouble()
        : QRawFont::fromFont(text->property("font").value<QFont>()).pixelSize();
    const double scale = text->mapToScene(QPointF(0, 1)).y() - text->mapToScene(QPointF(0, 0)).y();
    return font * scale;
}

QQuickItem *textItem(QQuickItem *root, const QString &text)
{
    if (!root)
        return nullptr;
    if (showsOneFont(root) && root->property("text").toString() == text)
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = textItem(child, text))
            return found;
    }
    return nullptr;
}

} // namespace test_support
