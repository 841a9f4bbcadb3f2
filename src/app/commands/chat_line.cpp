/*
 * Splits text at any Unicode line ending, trims each line of blanks and matches it against the
 * turn pattern. A matching line starts a new ChatLine, other non-empty lines join the previous
 * turn, and any other line before the first turn rejects the whole text.
 */
#include "app/commands/chat_line.h"

#include "audio/text_rules_unicode.h"

#include <QRegularExpression>

namespace {

// The bracketed label, the speaker (up to the first colon, at most 40 characters) and the
// words. \s keeps its Unicode meaning.
const QRegularExpression &turnPattern()
{
    // The lazy {1,40}? followed by \s* keeps spaces before the colon out of the speaker, so
    // "Client : Bonjour" gives "Client".
    static const QRegularExpression pattern(QStringLiteral("^\\[([^\\]]+)\\]\\s*([^:]{1,40}?)\\s*:\\s?(.*)$"),
        QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

bool endsLine(char16_t c)
{
    // CR LF counts as two endings; the empty line between them is skipped by parse.
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// Space separators and the tab: what a line is trimmed of.
bool isBlank(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QString trimmedLine(QStringView line)
{
    qsizetype start = 0;
    qsizetype end = line.size();
    while (start < end && isBlank(line.at(start)))
        ++start;
    while (end > start && isBlank(line.at(end - 1)))
        --end;
    return line.mid(start, end - start).toString();
}

QString timeLabel(const QString &label)
{
    // From "26/09/2026 09:12:04" the last piece "09:12:04" is cut to "09:12". A label made only of
    // spaces comes back unchanged.
    const QStringList pieces = label.split(u' ', Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return label;
    return text_rules::leftCharacters(pieces.last(), 5);
}

} // namespace

std::optional<QList<ChatLine>> ChatLine::parse(const QString &text)
{
    QList<ChatLine> turns;
    qsizetype start = 0;
    // Letting i reach text.size() handles the final line, which has no ending, like the others.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !endsLine(text.at(i).unicode()))
            continue;
        const QString line = trimmedLine(QStringView(text).mid(start, i - start));
        start = i + 1;

        const QRegularExpressionMatch match = turnPattern().match(line);
        if (match.hasMatch() && match.capturedStart() == 0 && match.capturedLength() == line.size()) {
            turns.append({match.captured(2), timeLabel(match.captured(1)), match.captured(3)});
        } else if (line.isEmpty()) {
            continue;
        } else if (!turns.isEmpty()) {
            turns.last().text += u'\n' + line;
        } else {
            return std::nullopt;
        }
    }
    if (turns.isEmpty())
        return std::nullopt;
    return turns;
}
