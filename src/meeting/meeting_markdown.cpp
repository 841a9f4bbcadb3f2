// The two Markdown texts of a meeting: the report and the timed transcript.
#include "meeting/meeting.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

// NaN is not finite and not above 0, so it gives 0; +inf gives 1e7 and -inf gives 0; finite values
// are clamped into [0, 1e7], which keeps the later llround and qint64 conversions in range.
double saneSeconds(double seconds)
{
    if (!std::isfinite(seconds))
        return seconds > 0 ? 1e7 : 0;
    return std::clamp(seconds, 0.0, 1e7);
}

// "# <title>" and the date line, with the empty line after it.
QString heading(const Meeting &meeting, const QTimeZone &zone)
{
    static const QLocale french(QLocale::French, QLocale::France);
    const QDateTime local = meeting.started().toTimeZone(zone);
    // Every word is capitalised, so "mardi 3 mars à 14:05" becomes "Mardi 3 Mars À 14:05".
    const QString day = capitalisedWords(french.toString(local, QStringLiteral("dddd d MMMM 'à' HH:mm")));
    // Rounded to the nearest minute, halves away from zero: 150 seconds gives 2.5 and shows as 3
    // min.
    const qint64 minutes = std::llround(saneSeconds(meeting.seconds) / 60.0);
    QString text = QStringLiteral("# ") + meeting.displayTitle() + u'\n' + day + QStringLiteral(" · ")
        + QString::number(minutes) + QStringLiteral(" min");
    if (!meeting.appName.isEmpty())
        text += QStringLiteral(" · ") + meeting.appName;
    return text + QStringLiteral("\n\n");
}

QString pointList(const QString &title, const QStringList &points)
{
    // An empty list gives no text at all, so its section heading is left out too.
    if (points.isEmpty())
        return {};
    QString text = title + u'\n';
    for (const QString &point : points)
        text += QStringLiteral("- ") + point + u'\n';
    return text + u'\n';
}

} // namespace

QString meetingClock(double seconds)
{
    // Truncated to whole seconds, and minutes do not wrap into hours: 3725.9 s shows as "[62:05]";
    // the width 2 is only a minimum.
    const qint64 whole = static_cast<qint64>(saneSeconds(seconds));
    return QStringLiteral("[%1:%2]")
        .arg(whole / 60, 2, 10, QLatin1Char('0'))
        .arg(whole % 60, 2, 10, QLatin1Char('0'));
}

QString Meeting::markdown(const QTimeZone &zone) const
{
    QString text = heading(*this, zone);
    text += pointList(QStringLiteral("## Résumé"), summary);
    text += pointList(QStringLiteral("## Décisions"), decisions);
    // The last section, so unlike pointList it ends without a blank line.
    if (!actions.isEmpty()) {
        text += QStringLiteral("## Actions\n");
        for (const MeetingAction &action : actions)
            text += (action.done ? QStringLiteral("- [x] ") : QStringLiteral("- [ ] ")) + action.who
                + QStringLiteral(" : ") + action.what + u'\n';
    }
    return text;
}

QString Meeting::transcriptMarkdown(const QTimeZone &zone) const
{
    QString text = heading(*this, zone);
    QStringList written;
    written.reserve(lines.size());
    for (const MeetingLine &line : lines)
        written.append(
            meetingClock(line.t) + QStringLiteral(" **") + line.who + QStringLiteral("** : ") + line.text);
    // With no lines this is the heading followed by a single newline.
    return text + written.join(u'\n') + u'\n';
}

QString capitalisedWords(const QString &text)
{
    QString out;
    out.reserve(text.size());
    bool wordStart = true;
    for (const QChar c : text) {
        // Only whitespace starts a new word: "jean-luc" becomes "Jean-luc".
        if (c.isSpace()) {
            wordStart = true;
            out.append(c);
            continue;
        }
        out.append(wordStart ? c.toUpper() : c.toLower());
        wordStart = false;
    }
    return out;
}
