#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QQuickItem;

namespace test_support {

// How tests read a loaded view. "Shown" is what a user could see: the item and every item
// above it visible and not fully transparent (a faded-out button is hidden by its opacity
// alone). Every search goes depth first in child order and includes `root` itself; a null
// root finds nothing.

bool isShown(const QQuickItem *item);

// Items by object name, shown or not (a test that checks that something is hidden finds it
// here first).
QQuickItem *named(QQuickItem *root, const QString &name);
QList<QQuickItem *> allNamed(QQuickItem *root, const QString &name);
// The same among the shown items only.
QQuickItem *shownNamed(QQuickItem *root, const QString &name);
QList<QQuickItem *> allShownNamed(QQuickItem *root, const QString &name);

// The text items a user reads: shown Text and TextEdit items and the kit's half-size texts (an
// input field's contents are read through its "text" property instead: a password field shows
// dots, not its text).
QList<QQuickItem *> shownTextItems(QQuickItem *root);
QStringList shownTexts(QQuickItem *root);
// Those whose whole text is exactly `text`.
QList<QQuickItem *> textsShowing(QQuickItem *root, const QString &text);
bool showsText(QQuickItem *root, const QString &text);
// The shown texts that start with `prefix`.
QStringList textsStartingWith(QQuickItem *root, const QString &prefix);

} // namespace test_support
