/*
 * Keeps a fixed line distance on every block of a QML text document. setDocument and setSpacing
 * each call apply, and the document's contentsChanged signal calls it again after every edit.
 */
#include "app/commands/text_line_spacing.h"

#include <QQuickTextDocument>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

void TextLineSpacing::setDocument(QQuickTextDocument *document)
{
    if (document == document_)
        return;
    // Only the old document's connections to this object are cut, so a replaced document stops
    // reapplying the spacing here.
    if (text_)
        disconnect(text_, nullptr, this, nullptr);
    document_ = document;
    text_ = document ? document->textDocument() : nullptr;
    if (text_)
        connect(text_, &QTextDocument::contentsChanged, this, &TextLineSpacing::apply);
    apply();
    Q_EMIT documentChanged();
}

void TextLineSpacing::setSpacing(double spacing)
{
    if (spacing == spacing_)
        return;
    spacing_ = spacing;
    apply();
    Q_EMIT spacingChanged();
}

void TextLineSpacing::apply()
{
    // applying_ stops reentry: setBlockFormat changes the contents itself, which emits
    // contentsChanged and would call apply again.
    if (!text_ || applying_)
        return;
    applying_ = true;
    for (QTextBlock block = text_->begin(); block.isValid(); block = block.next()) {
        // Blocks already at this distance are skipped, so an edit mostly rewrites only new or
        // changed blocks.
        if (block.blockFormat().lineHeight() == spacing_
            && block.blockFormat().lineHeightType() == QTextBlockFormat::LineDistanceHeight)
            continue;
        QTextCursor cursor(block);
        QTextBlockFormat format = block.blockFormat();
        format.setLineHeight(spacing_, QTextBlockFormat::LineDistanceHeight);
        cursor.setBlockFormat(format);
    }
    applying_ = false;
}
