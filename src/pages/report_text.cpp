/*
 * French wording for the report and home pages. ReportText writes numbers, durations and dates in
 * the French locale, reading days through the shared ReportCalendar, and builds a Report's title
 * and subtitle. HomeText and ReportPage turn minutes and seconds into the short figures of the
 * headline and totals. Unicode date patterns pass through qtPattern before reaching QLocale, and
 * every rounding goes through rounded, so a written figure and its agreement come from the same
 * value.
 */
#include "pages/report_text.h"

#include "pages/report_model.h"
#include "store/report_calendar.h"

#include <algorithm>
#include <cmath>

namespace pages {

namespace {

// Rounds to the nearest whole number, halves away from zero, kept within qint64.
qint64 rounded(double x)
{
    // For example, 2.5 gives 3 and -2.5 gives -3; clamping before the cast keeps huge values
    // inside qint64.
    return qint64(std::clamp(std::round(x), -9.2e18, 9.2e18));
}

// Qt writes dates with patterns of its own: weekday names are "dddd"/"ddd" where the
// Unicode patterns of the reports say "EEEE"/"EEE". Months and years read the same.
QString qtPattern(const QString &unicode)
{
    QString out;
    for (qsizetype i = 0; i < unicode.size();) {
        // Quoted text is copied as is, quotes included, so an E inside it stays a letter; an
        // unclosed quote runs to the end.
        if (unicode[i] == u'\'') {
            const qsizetype close = unicode.indexOf(u'\'', i + 1);
            const qsizetype stop = close < 0 ? unicode.size() : close + 1;
            out += unicode.mid(i, stop - i);
            i = stop;
            continue;
        }
        if (unicode[i] == u'E') {
            qsizetype n = 0;
            while (i + n < unicode.size() && unicode[i + n] == u'E')
                ++n;
            // A run of four or more E is the full weekday name; one to three give the short name.
            out += n >= 4 ? QStringLiteral("dddd") : QStringLiteral("ddd");
            i += n;
            continue;
        }
        out += unicode[i];
        ++i;
    }
    return out;
}

} // namespace

namespace ReportText {

const QLocale &fr()
{
    static const QLocale locale(QLocale::French, QLocale::France);
    return locale;
}

QString number(qint64 n)
{
    return fr().toString(n);
}

QString duration(double minutes)
{
    const qint64 s = rounded(minutes * 60);
    // Seconds under a minute, whole minutes from there, and hours with two-digit minutes from 60
    // on. For example, 0.4 min is "24 s", 59.7 min rounds to 60 and gives "1 h", and 125 min gives
    // "2 h 05".
    if (s >= 60) {
        const qint64 m = rounded(minutes);
        if (m < 60)
            return QString::number(m) + QStringLiteral(" min");
        const qint64 h = m / 60;
        const qint64 r = m % 60;
        if (r == 0)
            return QString::number(h) + QStringLiteral(" h");
        return QString::number(h) + QStringLiteral(" h ") + QString::asprintf("%02lld", r);
    }
    if (s == 0)
        return QStringLiteral("0 min");
    return QString::number(s) + QStringLiteral(" s");
}

QString saved(double minutes)
{
    const qint64 s = rounded(minutes * 60);
    bool singular = false;
    // 0 or 1 second and 0 or 1 minute are singular, as is exactly 60 minutes, which is written "1
    // h". For example, 1.4 min ("1 min") is singular and 2 min is plural.
    if (s < 60) {
        singular = s < 2;
    } else {
        const qint64 m = rounded(minutes);
        singular = m < 2 || m == 60;
    }
    return duration(minutes) + (singular ? QStringLiteral(" gagnée") : QStringLiteral(" gagnées"));
}

QString format(const QDateTime &moment, const QString &pattern)
{
    return fr().toString(moment.toLocalTime(), qtPattern(pattern));
}

QString dayNumber(const QDateTime &moment)
{
    // Takes the calendar's day, so a moment is numbered in the reports' zone; the first of a month
    // is written "1er".
    const int day = ::Report::cal().day(moment).day();
    return day == 1 ? QStringLiteral("1er") : QString::number(day);
}

QString capitalised(const QString &text)
{
    if (text.isEmpty())
        return text;
    return text.left(1).toUpper() + text.mid(1);
}

QString uncapitalised(const QString &text)
{
    if (text.isEmpty())
        return text;
    return text.left(1).toLower() + text.mid(1);
}

QString longDay(const QDateTime &moment, bool year, const QDateTime &today)
{
    const ReportCalendar &cal = ::Report::cal();
    // The year is written when asked for, or when the day's year differs from today's.
    const bool showYear = year || cal.day(moment).year() != cal.day(today).year();
    return capitalised(format(moment, QStringLiteral("EEEE"))) + u' ' + dayNumber(moment) + u' '
        + format(moment, showYear ? QStringLiteral("MMMM yyyy") : QStringLiteral("MMMM"));
}

QString range(const QDateTime &first, const QDateTime &last)
{
    const ReportCalendar &cal = ::Report::cal();
    const QDate a = cal.day(first);
    const QDate b = cal.day(last);
    const bool sameYear = a.year() == b.year();
    const bool sameMonth = sameYear && a.month() == b.month();
    QString text = QStringLiteral("Du ") + dayNumber(first);
    // The first day's month is written only when it differs from the last day's, and its year only
    // when the years differ.
    if (!sameMonth)
        text += u' ' + format(first, sameYear ? QStringLiteral("MMMM") : QStringLiteral("MMMM yyyy"));
    return text + QStringLiteral(" au ") + dayNumber(last) + u' ' + format(last, QStringLiteral("MMMM yyyy"));
}

QString hours(const QDateTime &moment)
{
    // Writes hour h to h + 1, so the last bucket of a day reads "De 23 h à 24 h".
    const int h = ::Report::cal().inZone(moment).time().hour();
    return QStringLiteral("De ") + QString::number(h) + QStringLiteral(" h à ") + QString::number(h + 1)
        + QStringLiteral(" h");
}

std::pair<QString, QString> title(const Report &report)
{
    using hub::ReportPeriod;
    // n counts periods back: offset -1 gives n = 1 and the "last" wording, and offset -3 gives "Il
    // y a 3" followed by the unit.
    const int n = -report.offset;
    const auto pick = [n](const char16_t *now, const char16_t *one, const char16_t *unit) -> QString {
        if (n == 0)
            return QString::fromUtf16(now);
        if (n == 1)
            return QString::fromUtf16(one);
        if (n >= 2)
            return QStringLiteral("Il y a ") + QString::number(n) + QString::fromUtf16(unit);
        // Periods ahead of the current one are never shown; name them plainly.
        return QStringLiteral("Dans ") + QString::number(-n) + QString::fromUtf16(unit);
    };
    const ReportCalendar &cal = ::Report::cal();
    // end is the first instant after the period, so one calendar day back from it is the last day
    // the week range names.
    const QDateTime lastDay = cal.startOfDay(cal.day(report.end).addDays(-1));
    switch (report.period) {
    case ReportPeriod::Day:
        return {pick(u"Aujourd'hui", u"Hier", u" jours"), longDay(report.start, true, report.now)};
    case ReportPeriod::Week:
        return {pick(u"Cette semaine", u"La semaine dernière", u" semaines"), range(report.start, lastDay)};
    case ReportPeriod::Month:
        return {pick(u"Ce mois-ci", u"Le mois dernier", u" mois"),
            capitalised(format(report.start, QStringLiteral("MMMM yyyy")))};
    case ReportPeriod::Year:
        return {pick(u"Cette année", u"L'an dernier", u" ans"),
            QStringLiteral("Année ") + format(report.start, QStringLiteral("yyyy"))};
    }
    return {};
}

} // namespace ReportText

namespace HomeText {

QString time(qint64 minutes)
{
    // For example, 135 gives "2 h 15" and 59 gives "59 min".
    if (minutes > 59)
        return QString::number(minutes / 60) + QStringLiteral(" h ")
            + QString::asprintf("%02lld", minutes % 60);
    return QString::number(minutes) + QStringLiteral(" min");
}

} // namespace HomeText

namespace ReportPage {

QString big(double minutes)
{
    // For example, 0.5 min is "30 s" and 90.4 min rounds to 90 and gives "1 h 30".
    const qint64 s = rounded(minutes * 60);
    if (s < 60)
        return QString::number(s) + QStringLiteral(" s");
    return HomeText::time(rounded(minutes));
}

QString speak(double seconds)
{
    // Takes seconds, unlike big: 45 stays "45 s", while 150 is 2.5 minutes and rounds to "3 min".
    const qint64 s = rounded(seconds);
    if (s < 60)
        return QString::number(s) + QStringLiteral(" s");
    return HomeText::time(rounded(seconds / 60));
}

} // namespace ReportPage

} // namespace pages
