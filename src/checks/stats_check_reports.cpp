// The reports of the hub, built from the daily statistics, held against a reference report
// computed straight from the dictations, for every period and offset a history covers.
#include "checks/stats_check.h"

#include "pages/report_model.h"
#include "pages/report_periods.h"
#include "store/history_figures.h"
#include "store/report_calendar.h"

#include <QMap>

#include <algorithm>
#include <charconv>

namespace checks {

namespace {

using hub::ReportPeriod;

// The walk stops at offset -2001 at the latest, so at most 2002 reports are built per period, even
// if no report ever reaches the earliest day.
constexpr int lowestOffset = -2001;

QString periodName(ReportPeriod period)
{
    switch (period) {
    case ReportPeriod::Day:
        return QStringLiteral("Jour");
    case ReportPeriod::Week:
        return QStringLiteral("Semaine");
    case ReportPeriod::Month:
        return QStringLiteral("Mois");
    case ReportPeriod::Year:
        return QString::fromUtf8("Année");
    }
    return {};
}

// Words at 50 per minute, minus the speaking time. For example, 100 words over 60 s gives 2 - 1 =
// 1 minute; a negative result becomes 0.
double minutesSaved(const Tally &t)
{
    const double m = double(t.words) / 50.0 - t.speak / 60.0;
    return m > 0 ? m : 0.0;
}

// The caller keeps the dictations the store counts (`Dictation::counts()`); what the
// statistics file does with each of them is the store's side.
void count(Tally &tally, const Dictation &d)
{
    tally += Tally::contribution(d);
}

// More minutes saved ranks higher, and ties go to more words. When both are equal, neither ranks
// above the other.
bool ranksAbove(const Tally &a, const Tally &b)
{
    const double ma = minutesSaved(a);
    const double mb = minutesSaved(b);
    return ma > mb || (ma == mb && a.words > b.words);
}

// Seconds since 1970 in the shortest decimal form that reads back the same; a whole
// number keeps ".0".
QString epochSeconds(const QDateTime &moment)
{
    // to_chars with no precision gives the shortest text that reads back the same, and fixed
    // format keeps it free of an exponent. For example, 12000 ms gives "12", which becomes "12.0".
    const double seconds = double(moment.toMSecsSinceEpoch()) / 1000.0;
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::fixed);
    // to_chars writes no terminator, so the length is taken from result.ptr.
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    if (!text.contains(u'.'))
        text += QStringLiteral(".0");
    return text;
}

void sortInTextOrder(QStringList &rows)
{
    // Ranking has already chosen which apps fold into "Autres apps". Sorting the rows by text then
    // makes the two digests compare whatever order each side listed them in.
    std::sort(rows.begin(), rows.end(), history_figures::precedesInTextOrder);
}

QString quoted(const QString &text)
{
    QString escaped = text;
    // Backslashes are escaped first, so the ones added before quotes are not doubled.
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    escaped.replace(u'"', QStringLiteral("\\\""));
    return u'"' + escaped + u'"';
}

QString quotedList(const QStringList &values)
{
    QStringList parts;
    for (const QString &v : values)
        parts.append(quoted(v));
    return u'[' + parts.join(QStringLiteral(", ")) + u']';
}

// The walk shared by both comparisons: offsets 0, -1, … of each period until the report
// starts at or before `earliestDay`.
std::pair<int, QStringList> walk(const Stats &stats, const QDateTime &now, const QDateTime &earliestDay,
    const std::function<StatsTest::Digest(ReportPeriod, int)> &reference)
{
    int compared = 0;
    QStringList differences;
    for (ReportPeriod period :
        {ReportPeriod::Day, ReportPeriod::Week, ReportPeriod::Month, ReportPeriod::Year}) {
        for (int offset = 0; offset >= lowestOffset; --offset) {
            // The report under test is built from the statistics, and the reference answers for
            // the same period and offset.
            const pages::Report report(stats, period, offset, now);
            const StatsTest::Digest built = StatsTest::digest(report);
            const StatsTest::Digest expected = reference(period, offset);
            ++compared;
            if (!(built == expected)) {
                differences.append(periodName(period) + u' ' + QString::number(offset) + QStringLiteral(" : ")
                    + built.text() + QStringLiteral(" / avant : ") + expected.text());
            }
            // Tested after comparing, so the report that reaches the earliest day is compared too.
            // For example, with the earliest dictation 3 days ago, the Day period compares offsets
            // 0 to -3: four reports.
            if (report.start <= earliestDay)
                break;
        }
    }
    return {compared, differences};
}

} // namespace

QString StatsTest::Digest::text() const
{
    return QStringLiteral("Digest(total: ") + quoted(total) + QStringLiteral(", previous: ")
        + quoted(previous) + QStringLiteral(", buckets: ") + quotedList(buckets) + QStringLiteral(", best: ")
        + quoted(best) + QStringLiteral(", apps: ") + quotedList(apps) + QStringLiteral(", days: ")
        + QString::number(days) + QStringLiteral(", canGoBack: ")
        + (canGoBack ? QStringLiteral("true") : QStringLiteral("false")) + u')';
}

StatsTest::Digest StatsTest::legacyReport(
    const QList<Dictation> &items, ReportPeriod period, int offset, const QDateTime &now)
{
    const ReportCalendar &cal = ::Report::cal();
    const QDate today = cal.day(now);
    // The period containing today is stepped back by `offset` periods. The previous window is one
    // further period back, and both limits fall on calendar starts of day.
    const QDate startDay
        = pages::report_periods::step(pages::report_periods::start(today, period), period, offset);
    const QDate endDay = pages::report_periods::step(startDay, period, 1);
    const QDateTime start = cal.startOfDay(startDay);
    const QDateTime end = cal.startOfDay(endDay);
    const QDateTime previousStart = cal.startOfDay(pages::report_periods::step(startDay, period, -1));

    QList<QDateTime> bucketStarts;
    switch (period) {
    case ReportPeriod::Day:
        // Day buckets are 24 steps of 3600 s from the day's start. On a 25-hour day, the last hour
        // lands in bucket 23 through the backward search below.
        for (int i = 0; i < 24; ++i)
            bucketStarts.append(start.addSecs(3600LL * i));
        break;
    case ReportPeriod::Week:
        for (int i = 0; i < 7; ++i)
            bucketStarts.append(cal.startOfDay(startDay.addDays(i)));
        break;
    case ReportPeriod::Month: {
        // Falls back to 30 buckets when daysInMonth gives 0, which it does for an invalid date.
        const int n = startDay.daysInMonth() > 0 ? startDay.daysInMonth() : 30;
        for (int i = 0; i < n; ++i)
            bucketStarts.append(cal.startOfDay(startDay.addDays(i)));
        break;
    }
    case ReportPeriod::Year:
        for (int i = 0; i < 12; ++i)
            bucketStarts.append(cal.startOfDay(startDay.addMonths(i)));
        break;
    }
    QList<Tally> buckets(bucketStarts.size());

    Tally total;
    Tally previous;
    QMap<QDate, Tally> perDay;
    QList<std::pair<QString, Tally>> apps;
    std::optional<QDateTime> earliest;

    for (const Dictation &d : items) {
        if (!d.counts())
            continue;
        if (!earliest || d.date < *earliest)
            earliest = d.date;
        // Counted before the range filter below, since the previous window lies entirely before
        // `start`.
        if (previousStart <= d.date && d.date < start)
            count(previous, d);
        if (!(start <= d.date && d.date < end))
            continue;
        count(total, d);
        qsizetype index = 0;
        // Picks the last bucket whose start is at or before the dictation's date. The first bucket
        // starts at `start`, so every dictation in range finds one.
        for (qsizetype i = bucketStarts.size() - 1; i >= 0; --i) {
            if (bucketStarts[i] <= d.date) {
                index = i;
                break;
            }
        }
        count(buckets[index], d);
        count(perDay[cal.day(d.date)], d);
        QString name = d.appName;
        // Notebook dictations with no app name go under "Carnet", and any other nameless dictation
        // under "App inconnue".
        if (name.isEmpty())
            name = d.isNote() ? QStringLiteral("Carnet") : QStringLiteral("App inconnue");
        const auto found
            = std::find_if(apps.begin(), apps.end(), [&name](const auto &a) { return a.first == name; });
        const qsizetype at = found - apps.begin();
        if (at == apps.size())
            apps.append({name, Tally{}});
        count(apps[at].second, d);
    }

    Digest digest;
    digest.total = line(total);
    digest.previous = line(previous);
    for (const Tally &b : buckets)
        digest.buckets.append(line(b));

    std::optional<std::pair<QDateTime, Tally>> best;
    // For a day, the best is the highest-ranked hour bucket that holds a dictation, dated at the
    // bucket's start. For longer periods, it is the highest-ranked day, dated at that day's start.
    // On a tie, the one reached first stays, because ranksAbove is strict.
    if (period == ReportPeriod::Day) {
        for (qsizetype i = 0; i < buckets.size(); ++i) {
            if (buckets[i].count > 0 && (!best || ranksAbove(buckets[i], best->second)))
                best = std::pair{bucketStarts[i], buckets[i]};
        }
    } else {
        for (auto it = perDay.cbegin(); it != perDay.cend(); ++it) {
            if (!best || ranksAbove(it.value(), best->second))
                best = std::pair{cal.startOfDay(it.key()), it.value()};
        }
    }
    if (best)
        digest.best = epochSeconds(best->first) + u' ' + line(best->second);

    // Equal ranks in the reports' own order of names, so the same applications fold into
    // "Autres apps" whatever order the dictations came in.
    std::sort(apps.begin(), apps.end(), [](const auto &a, const auto &b) {
        if (ranksAbove(a.second, b.second))
            return true;
        if (ranksAbove(b.second, a.second))
            return false;
        return history_figures::precedesInTextOrder(a.first, b.first);
    });
    // With more than six apps, the top five are kept and the rest fold into one row with words,
    // count and speech summed. For example, eight apps give five rows plus "Autres apps".
    if (apps.size() > 6) {
        Tally others;
        for (qsizetype i = 5; i < apps.size(); ++i) {
            others.words += apps[i].second.words;
            others.count += apps[i].second.count;
            others.speak += apps[i].second.speak;
        }
        apps.resize(5);
        apps.append({QStringLiteral("Autres apps"), others});
    }
    for (const auto &[name, tally] : apps)
        digest.apps.append(name + u' ' + line(tally));
    sortInTextOrder(digest.apps);

    // Days run from the period's first day, or from the earliest dictation's day when that falls
    // inside the period. They end today for the current period, or on the period's last day
    // otherwise, with a minimum of 1. For example, a current week with the earliest dictation on
    // Wednesday and today Friday gives 3.
    const QDate lastDay = offset == 0 ? today : endDay.addDays(-1);
    QDate firstDay = startDay;
    if (earliest && cal.startOfDay(*earliest) >= start)
        firstDay = cal.day(*earliest);
    digest.days = std::max<qint64>(1, firstDay.daysTo(lastDay) + 1);
    // True when any counted dictation lies before the period's start.
    digest.canGoBack = earliest && *earliest < start;
    return digest;
}

StatsTest::Digest StatsTest::digest(const pages::Report &report)
{
    Digest digest;
    digest.total = line(report.total);
    digest.previous = line(report.previous);
    for (const Tally &b : report.buckets)
        digest.buckets.append(line(b));
    if (report.best)
        digest.best = epochSeconds(report.best->start) + u' ' + line(report.best->tally);
    for (const pages::ReportApp &app : report.apps)
        digest.apps.append(app.name + u' ' + line(app.tally));
    // Same text order as legacyReport, so the two digests line up row by row.
    sortInTextOrder(digest.apps);
    digest.days = report.days;
    digest.canGoBack = report.canGoBack;
    return digest;
}

std::pair<int, QStringList> StatsTest::compareReports(
    const QList<Dictation> &legacyItems, const Stats &stats, const QDateTime &now)
{
    // Only dictations the store counts set the earliest day; with none, nothing is compared.
    std::optional<QDateTime> earliest;
    for (const Dictation &d : legacyItems) {
        if (d.counts() && (!earliest || d.date < *earliest))
            earliest = d.date;
    }
    if (!earliest)
        return {0, {}};
    return walk(stats, now, ::Report::cal().startOfDay(*earliest),
        [&](ReportPeriod period, int offset) { return legacyReport(legacyItems, period, offset, now); });
}

std::pair<int, QStringList> StatsTest::compareReports(
    const Stats &reference, const Stats &stats, const QDateTime &now)
{
    // Reference statistics with no days compare nothing. Otherwise, firstKey is the oldest day,
    // since QMap keeps its keys in ascending order.
    if (reference.days.isEmpty())
        return {0, {}};
    return walk(stats, now, ::Report::cal().startOfDay(reference.days.firstKey()),
        [&](ReportPeriod period, int offset) {
            return digest(pages::Report(reference, period, offset, now));
        });
}

} // namespace checks
