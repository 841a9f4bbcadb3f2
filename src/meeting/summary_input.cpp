// What the summary sends: the transcript as text lines, their size and their grouping.
#include "meeting/meeting_processor.h"

#include "audio/text_rules_unicode.h"

namespace {

// User-perceived characters. Text below U+0300 holds no combining mark, joiner or other
// extender, so each unit but a carriage return (which joins a line feed) is one character:
// most transcripts are counted without the boundary finder.
qsizetype characters(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x300 || c == u'\r')
            return text_rules::characterCount(text);
    }
    return text.size();
}

// Characters divided by 3.5, rounded up.
qint64 estimateOf(qsizetype count)
{
    return (2 * static_cast<qint64>(count) + 6) / 7;
}

} // namespace

QStringList MeetingProcessor::summaryInput(const QList<MeetingLine> &lines)
{
    QStringList input;
    input.reserve(lines.size());
    for (const MeetingLine &line : lines)
        input.append(meetingClock(line.t) + u' ' + line.who + QStringLiteral(" : ") + line.text);
    return input;
}

qint64 MeetingProcessor::sizeEstimate(const QString &text)
{
    return estimateOf(characters(text));
}

QList<QStringList> MeetingProcessor::blocks(const QStringList &lines, qint64 budget)
{
    QList<QStringList> parts;
    QStringList current;
    qint64 size = 0;
    for (const QString &line : lines) {
        const qint64 cost = estimateOf(characters(line) + 1);
        if (!current.isEmpty() && size + cost > budget) {
            parts.append(current);
            current.clear();
            size = 0;
        }
        current.append(line);
        size += cost;
    }
    if (!current.isEmpty())
        parts.append(current);
    return parts;
}
