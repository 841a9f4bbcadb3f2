/*
 * Builds the short French texts for the meetings list and detail: a card's date-and-length line,
 * the open-items count, a status's badge word and tone, a transcript line's time, and the export
 * file name. For the file name, the title is cleaned character by character and then cut by UTF-8
 * bytes, between grapheme clusters, so the name fits the limit.
 */
#include "pages/meeting_texts.h"

#include <QLocale>
#include <QStringList>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

namespace meeting_texts {

namespace {

// The longest file name Linux file systems take, in bytes.
constexpr qsizetype nameLimit = 255;

// Turned into '-' by exportFileName: the nine listed characters and any control character, such as
// a line break or tab.
bool forbidden(QChar c)
{
    static const QString others = QStringLiteral("/\\:*?\"<>|");
    return others.contains(c) || c.category() == QChar::Other_Control;
}

// `text` cut at the last character boundary that keeps it within `bytes` bytes of UTF-8.
QString cutToBytes(const QString &text, qsizetype bytes)
{
    if (text.toUtf8().size() <= bytes)
        return text;
    // Walks grapheme clusters, adding each one's UTF-8 size, and stops before the cluster that
    // would pass the limit. With a limit of 3, "aéé" keeps "aé" (1 + 2 bytes), because the next
    // "é" would make 5.
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, text);
    qsizetype kept = 0;
    qsizetype used = 0;
    for (qsizetype next = boundaries.toNextBoundary(); next > 0; next = boundaries.toNextBoundary()) {
        used += text.mid(kept, next - kept).toUtf8().size();
        if (used > bytes)
            break;
        kept = next;
    }
    return text.left(kept);
}

} // namespace

QString meta(const Meeting &meeting, const QTimeZone &zone)
{
    static const QLocale french(QLocale::French, QLocale::France);
    QStringList parts{capitalisedWords(
        french.toString(meeting.started().toTimeZone(zone), QStringLiteral("dddd d MMMM · HH:mm")))};
    // A length that cannot be a meeting's (not a number, negative) is left out like 0.
    const double seconds = std::isfinite(meeting.seconds) ? std::min(meeting.seconds, 1e7) : 0.0;
    // Minutes round to the nearest, but a non-zero length never shows 0. For example, 90 s gives 2
    // min, and 20 s gives 0.33, which rounds to 0 and is raised to 1 min.
    if (seconds > 0)
        parts << QString::number(std::max<qint64>(1, std::llround(seconds / 60.0))) + QStringLiteral(" min");
    if (!meeting.appName.isEmpty())
        parts << meeting.appName;
    return parts.join(QStringLiteral(" · "));
}

QString openItems(int open)
{
    // Only counts above 1 take the plural, so 0 and 1 both read "action".
    return QString::number(open) + (open > 1 ? QStringLiteral(" actions") : QStringLiteral(" action"))
        + QStringLiteral(" à faire");
}

QString badge(const QString &status)
{
    if (status == meeting_status::recording)
        return QStringLiteral("En cours");
    if (status == meeting_status::processing)
        return QStringLiteral("Rédaction…");
    if (status == meeting_status::failed)
        return QStringLiteral("À relancer");
    // Any other status, an unknown one included, reads as ready.
    return QStringLiteral("Prêt");
}

QString badgeTone(const QString &status)
{
    if (status == meeting_status::recording || status == meeting_status::failed)
        return QStringLiteral("sakura");
    if (status == meeting_status::processing)
        return QStringLiteral("yuzu");
    return QStringLiteral("matcha");
}

bool isUsers(const MeetingAction &action)
{
    return action.who.trimmed().toLower() == QLatin1String("toi");
}

QString lineTime(double seconds)
{
    const QString clock = meetingClock(seconds); // "[mm:ss]"
    // Drops the first and last characters of the clock text.
    return clock.mid(1, clock.size() - 2);
}

QString exportFileName(const Meeting &meeting, bool report, const QTimeZone &zone)
{
    QString title = meeting.displayTitle();
    for (QChar &c : title) {
        if (forbidden(c))
            c = u'-';
    }
    const QString date = meeting.started().toTimeZone(zone).toString(QStringLiteral("yyyy-MM-dd"));
    const QString tail = (report ? QStringLiteral(" - compte rendu") : QString()) + QStringLiteral(".md");
    // Bytes left for the title once the date, its space and the tail are counted: 255 − 29 = 226
    // for a report, 255 − 14 = 241 otherwise.
    const qsizetype room = nameLimit - (date + u' ' + tail).toUtf8().size();
    return date + u' ' + cutToBytes(title, room) + tail;
}

} // namespace meeting_texts
