/*
 * Turns a command's result into either chat turns or trimmed paragraphs for QML. setText stores
 * the text and calls lay, which tries ChatLine::parse first and falls back to splitting at blank
 * lines; conversation, turns and paragraphs all change with textChanged.
 */
#include "app/commands/transform_layout.h"

#include "app/commands/chat_line.h"
#include "audio/text_rules_unicode.h"

#include <QVariantMap>

void TransformLayout::setText(const QString &text)
{
    // An unchanged text is skipped only once something has been laid out, so the first empty text
    // still lays out, as one empty paragraph.
    if (text == text_ && (conversation() || !paragraphs_.isEmpty()))
        return;
    text_ = text;
    lay();
    Q_EMIT textChanged();
}

QStringList TransformLayout::paragraphsOf(const QString &text)
{
    QStringList pieces;
    // Splitting at each pair of line feeds keeps empty pieces: "a\n\n\n\nb" gives "a", "", "b".
    for (const QString &piece : text.split(QStringLiteral("\n\n")))
        pieces.append(piece.trimmed());
    return pieces;
}

void TransformLayout::lay()
{
    turns_.clear();
    paragraphs_.clear();
    const std::optional<QList<ChatLine>> lines = ChatLine::parse(text_);
    if (!lines) {
        paragraphs_ = paragraphsOf(text_);
        return;
    }
    // Consecutive turns of one speaker within the same hour stand under the first header.
    for (qsizetype i = 0; i < lines->size(); ++i) {
        const ChatLine &line = lines->at(i);
        bool header = i == 0;
        if (i > 0) {
            const ChatLine &previous = lines->at(i - 1);
            // The time's first two characters are compared, so "09:58" then "10:02" opens a new
            // header even for the same speaker.
            header = line.who != previous.who
                || text_rules::leftCharacters(line.time, 2) != text_rules::leftCharacters(previous.time, 2);
        }
        turns_.append(QVariantMap{
            {QStringLiteral("who"), line.who},
            {QStringLiteral("time"), line.time},
            {QStringLiteral("text"), line.text},
            {QStringLiteral("header"), header},
            {QStringLiteral("headerTop"), header && i > 0 ? 8.0 : 0.0},
        });
    }
}
