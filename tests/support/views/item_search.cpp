#include "support/views/item_search.h"

#include "support/views/drawn_size.h"

#include <QQuickItem>

#include <functional>

namespace test_support {

namespace {

// Opacity 0 hides an item and all it holds, as `visible: false` does.
bool seen(const QQuickItem *item)
{
    return item->isVisible() && item->opacity() > 0;
}

// Calls `visit` on `root` and its descendants in depth-first child order; with `shownOnly`,
// skips every subtree whose top is not shown.
void walk(QQuickItem *root, bool shownOnly, const std::function<void(QQuickItem *)> &visit)
{
    if (!root || (shownOnly && !seen(root)))
        return;
    visit(root);
    for (QQuickItem *child : root->childItems())
        walk(child, shownOnly, visit);
}

QList<QQuickItem *> collect(QQuickItem *root, bool shownOnly, const std::function<bool(QQuickItem *)> &keep)
{
    QList<QQuickItem *> found;
    // The items above `root` decide too: a shown search under a hidden parent finds nothing.
    if (shownOnly && root && !isShown(root))
        return found;
    walk(root, shownOnly, [&](QQuickItem *item) {
        if (keep(item))
            found.append(item);
    });
    return found;
}

bool isTextItem(const QQuickItem *item)
{
    return item->inherits("QQuickText") || item->inherits("QQuickTextEdit") || isKitText(item);
}

} // namespace

bool isShown(const QQuickItem *item)
{
    for (const QQuickItem *at = item; at; at = at->parentItem()) {
        if (!seen(at))
            return false;
    }
    return item != nullptr;
}

QList<QQuickItem *> allNamed(QQuickItem *root, const QString &name)
{
    return collect(root, false, [&](QQuickItem *item) { return item->objectName() == name; });
}

QQuickItem *named(QQuickItem *root, const QString &name)
{
    return allNamed(root, name).value(0);
}

QList<QQuickItem *> allShownNamed(QQuickItem *root, const QString &name)
{
    return collect(root, true, [&](QQuickItem *item) { return item->objectName() == name; });
}

QQuickItem *shownNamed(QQuickItem *root, const QString &name)
{
    return allShownNamed(root, name).value(0);
}

QList<QQuickItem *> shownTextItems(QQuickItem *root)
{
    return collect(root, true, isTextItem);
}

QStringList shownTexts(QQuickItem *root)
{
    QStringList texts;
    for (const QQuickItem *item : shownTextItems(root))
        texts.append(item->property("text").toString());
    return texts;
}

QList<QQuickItem *> textsShowing(QQuickItem *root, const QString &text)
{
    return collect(root, true,
        [&](QQuickItem *item) { return isTextItem(item) && item->property("text").toString() == text; });
}

bool showsText(QQuickItem *root, const QString &text)
{
    return !textsShowing(root, text).isEmpty();
}

QStringList textsStartingWith(QQuickItem *root, const QString &prefix)
{
    QStringList found;
    for (const QString &text : shownTexts(root)) {
        if (text.startsWith(prefix))
            found.append(text);
    }
    return found;
}

} // namespace test_support
