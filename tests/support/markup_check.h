#pragma once

#include <QQuickItem>
#include <QString>
#include <QStringList>
#include <QTextDocument>

namespace test_support {

// The text items under `root` (itself included) that show a text holding `marker` and would
// read markup in it: a Text or TextEdit whose format is rich, styled or Markdown, or automatic
// while the text looks like markup. Text that comes from outside (a feed, the user's own
// entries) must be shown as it is written, so a test puts "<b>" or "<img>" in it and expects
// this list to be empty. Each entry is the item's objectName, else its text.
inline QStringList markupReaders(QQuickItem *root, const QString &marker)
{
    QStringList found;
    if (!root)
        return found;
    const QVariant format = root->property("textFormat");
    const QString text = root->property("text").toString();
    if (format.isValid() && text.contains(marker)) {
        // Text and TextEdit: 0 plain, 1 rich, 2 automatic, 3 Markdown, 4 styled (Text only).
        const int kind = format.toInt();
        if (kind != 0 && (kind != 2 || Qt::mightBeRichText(text)))
            found << (root->objectName().isEmpty() ? text : root->objectName());
    }
    for (QQuickItem *child : root->childItems())
        found << markupReaders(child, marker);
    return found;
}

} // namespace test_support
