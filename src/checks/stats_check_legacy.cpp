// The home figures computed the old way, straight from the dictations, without daily
// statistics: the reference every store figure is held against.
#include "checks/stats_check.h"

#include "store/history_figures.h"
#include "store/report_calendar.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace checks {

StatsTest::Figures StatsTest::legacy(const QList<Dictation> &items, const QDateTime &now)
{
    // The calendar of the user's zone; day steps are calendar days, never 86,400 s.
    const ReportCalendar &cal = ::Report::cal();
    const QDate today = cal.day(now);

    Figures f;
    double spoken = 0;
    qint64 timedWords = 0;
    double timedSeconds = 0;
    QSet<QDate> activeDays;
    QHash<QDate, qint64> wordsByDay;
    QList<std::pair<QString, qint64>> apps;
    QHash<QString, qsizetype> appIndex;

    // Counted as the store counts: a record carried over from the older list of recent texts
    // succeeded, but the version that wrote the list had counted it already.
    for (const Dictation &d : items) {
        if (!d.counts())
            continue;
        const qint64 words = d.words();
        const QDate day = cal.day(d.date);
        f.totalWords += words;
        spoken += d.seconds;
        if (d.seconds > 1.0) {
            timedWords += words;
            timedSeconds += d.seconds;
        }
        activeDays.insert(day);
        wordsByDay[day] += words;
        if (!d.appName.isEmpty()) {
            auto known = appIndex.constFind(d.appName);
            if (known == appIndex.cend()) {
                known = appIndex.insert(d.appName, apps.size());
                apps.append({d.appName, 0});
            }
            apps[*known].second += words;
        }
    }

    f.wordsToday = wordsByDay.value(today);

    const double saved = std::round(double(f.totalWords) / 50.0 + spoken / -60.0);
    f.minutesSaved = saved > 0 ? qint64(std::min(saved, 9.2e18)) : 0;

    if (timedSeconds > 0)
        f.wpm = qint64(std::clamp(std::trunc(double(timedWords) / (timedSeconds / 60.0)), -9.2e18, 9.2e18));

    QDate cursor = today;
    if (!activeDays.contains(cursor))
        cursor = cursor.addDays(-1);
    while (activeDays.contains(cursor)) {
        ++f.streak;
        cursor = cursor.addDays(-1);
    }

    for (int k = -6; k <= 0; ++k)
        f.week.append(wordsByDay.value(today.addDays(k)));

    // Equal words in the store's own text order of names.
    std::stable_sort(apps.begin(), apps.end(), [](const auto &a, const auto &b) {
        if (a.second != b.second)
            return a.second > b.second;
        return history_figures::precedesInTextOrder(a.first, b.first);
    });
    for (const auto &[name, words] : apps)
        f.apps.append(name + u' ' + QString::number(words));
    return f;
}

} // namespace checks
