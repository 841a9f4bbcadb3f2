#include "pages/report_model.h"

#include "pages/report_periods.h"
#include "store/history_figures.h"
#include "store/report_calendar.h"
#include "store/stats.h"

#include <QHash>
#include <QMap>

#include <algorithm>

namespace pages {

using hub::ReportPeriod;

namespace {

constexpr double typedWordsPerMinute = 50;
constexpr qsizetype maxApps = 6;
constexpr qsizetype appsBeforeOthers = 5;

// First day of each bucket of a week, month or year report.
QList<QDate> bucketDays(QDate start, ReportPeriod period)
{
    QList<QDate> days;
    if (period == ReportPeriod::Year) {
        for (int i = 0; i < 12; ++i)
            days.append(start.addMonths(i));
        return days;
    }
    const int n = period == ReportPeriod::Week ? 7 : start.daysInMonth();
    for (int i = 0; i < n; ++i)
        days.append(start.addDays(i));
    return days;
}

// The hour of an hour key, when the key is a plain decimal integer (a sign allowed).
std::optional<int> hourIndex(const QString &key)
{
    qsizetype i = 0;
    if (key.startsWith(u'+') || key.startsWith(u'-'))
        i = 1;
    if (i >= key.size() || key.size() > 6)
        return std::nullopt;
    for (qsizetype k = i; k < key.size(); ++k) {
        if (key[k] < u'0' || key[k] > u'9')
            return std::nullopt;
    }
    return key.toInt();
}

// Whether `candidate` beats `best`: more time saved, or as much with more words.
bool beats(const Tally &candidate, const Tally &best)
{
    const double a = savedMinutes(candidate);
    const double b = savedMinutes(best);
    return a > b || (a == b && candidate.words > best.words);
}

QString appLabel(const AppTally &app)
{
    if (!app.name.isEmpty())
        return app.name;
    return app.note ? QStringLiteral("Carnet") : QStringLiteral("App inconnue");
}

QList<ReportApp> rankApps(QList<ReportApp> apps)
{
    std::stable_sort(apps.begin(), apps.end(), [](const ReportApp &a, const ReportApp &b) {
        const double sa = savedMinutes(a.tally);
        const double sb = savedMinutes(b.tally);
        if (sa != sb)
            return sa > sb;
        if (a.tally.words != b.tally.words)
            return a.tally.words > b.tally.words;
        // The home page's order of names: which applications fold into "Autres apps" never
        // depends on the order the days were read in, nor differs from the home page.
        return history_figures::precedesInTextOrder(a.name, b.name);
    });
    if (apps.size() <= maxApps)
        return apps;
    ReportApp others{QStringLiteral("Autres apps"), QString(), Tally{}};
    for (qsizetype i = appsBeforeOthers; i < apps.size(); ++i) {
        others.tally.words += apps[i].tally.words;
        others.tally.count += apps[i].tally.count;
        others.tally.speak += apps[i].tally.speak;
    }
    apps.resize(appsBeforeOthers);
    apps.append(others);
    return apps;
}

} // namespace

double savedMinutes(const Tally &tally)
{
    const double minutes = double(tally.words) / typedWordsPerMinute - tally.speak / 60.0;
    return minutes > 0 ? minutes : 0.0;
}

Report::Report(const Stats &stats, ReportPeriod period_, int offset_, const QDateTime &now_)
    : period(period_)
    , offset(offset_)
    , now(now_)
{
    const ReportCalendar &cal = ::Report::cal();
    const QDate today = cal.day(now);
    const QDate startDay = report_periods::step(report_periods::start(today, period), period, offset);
    const QDate endDay = report_periods::step(startDay, period, 1);
    const QDate previousDay = report_periods::step(startDay, period, -1);
    start = cal.startOfDay(startDay);
    end = cal.startOfDay(endDay);

    // Buckets. Hours are elapsed time from the start, so on the day the clocks change the
    // starts still step by 3600 s while bucket i keeps hour key i.
    QList<QDate> bucketDates;
    if (period == ReportPeriod::Day) {
        for (int i = 0; i < 24; ++i)
            bucketStarts.append(start.addSecs(3600LL * i));
    } else {
        bucketDates = bucketDays(startDay, period);
        for (QDate day : bucketDates)
            bucketStarts.append(cal.startOfDay(day));
    }
    buckets = QList<Tally>(bucketStarts.size());

    // Newest day first: an application keeps the path of the newest day that names it.
    QMap<QDate, Tally> perDay;
    QHash<QString, qsizetype> appIndex;
    QList<ReportApp> appList;
    for (auto it = stats.days.cend(); it != stats.days.cbegin();) {
        --it;
        const QDate d = it.key();
        const DayStats &day = it.value();
        if (previousDay <= d && d < startDay)
            previous += day.total;
        if (!(startDay <= d && d < endDay))
            continue;
        total += day.total;
        if (period == ReportPeriod::Day) {
            for (auto hour = day.hours.cbegin(); hour != day.hours.cend(); ++hour) {
                const std::optional<int> i = hourIndex(hour.key());
                if (i && *i >= 0 && *i < buckets.size())
                    buckets[*i] += hour.value();
            }
        } else {
            qsizetype index = 0;
            for (qsizetype i = bucketDates.size() - 1; i >= 1; --i) {
                if (bucketDates[i] <= d) {
                    index = i;
                    break;
                }
            }
            buckets[index] += day.total;
        }
        perDay[d] += day.total;
        for (const AppTally &app : day.apps) {
            const QString label = appLabel(app);
            auto known = appIndex.constFind(label);
            if (known == appIndex.cend()) {
                known = appIndex.insert(label, appList.size());
                appList.append(ReportApp{label, app.path, Tally{}});
            }
            appList[*known].tally += app.tally;
        }
    }

    // Best: the first candidate stays unless a later one beats it, so ties go to the
    // earlier hour or day.
    if (period == ReportPeriod::Day) {
        for (qsizetype i = 0; i < buckets.size(); ++i) {
            if (buckets[i].count < 1)
                continue;
            if (!best || beats(buckets[i], best->tally))
                best = ReportBest{bucketStarts[i], buckets[i]};
        }
    } else {
        for (auto it = perDay.cbegin(); it != perDay.cend(); ++it) {
            if (!best || beats(it.value(), best->tally))
                best = ReportBest{cal.startOfDay(it.key()), it.value()};
        }
    }

    apps = rankApps(std::move(appList));

    const std::optional<QDate> earliest
        = stats.days.isEmpty() ? std::nullopt : std::optional<QDate>(stats.days.firstKey());
    const QDate lastDay = offset == 0 ? today : endDay.addDays(-1);
    const QDate firstDay = earliest ? std::max(startDay, *earliest) : startDay;
    days = int(std::max<qint64>(1, firstDay.daysTo(lastDay) + 1));
    canGoBack = earliest && *earliest < startDay;
}

} // namespace pages
