// The kept history held against the statistics file: every day from the oldest kept
// dictation outside the notebook on must count what the history holds. The purge only ever
// removes the oldest dictations outside the notebook, so from that dictation on the history
// is whole; its own day may have lost earlier dictations and is only held to count at least
// as much. A statistics file that lost words is seen here, whatever the store makes of it.
#include "checks/stats_check.h"

#include "store/report_calendar.h"

#include <QSet>

#include <algorithm>

namespace checks {

namespace {

QString counted(const Tally &tally)
{
    return QString::number(tally.words) + QStringLiteral(" mots (") + QString::number(tally.count)
        + QString::fromUtf8(" dictées)");
}

} // namespace

bool StatsTest::keptHistory(const QList<Dictation> &history, const Stats &stats, const Print &print)
{
    std::optional<QDateTime> oldest;
    for (const Dictation &d : history) {
        if (!d.isNote() && (!oldest || d.date < *oldest))
            oldest = d.date;
    }
    if (!oldest) {
        print(QString::fromUtf8("Historique gardé contre stats.json : aucune dictée hors carnet, "
                                "rien à comparer"));
        return true;
    }
    const Stats kept = Stats::fromItems(history);
    const QDate first = ::Report::cal().day(*oldest);
    QSet<QDate> days;
    for (const QMap<QDate, DayStats> *source : {&kept.days, &stats.days}) {
        for (auto day = source->keyBegin(); day != source->keyEnd(); ++day) {
            if (*day >= first)
                days.insert(*day);
        }
    }
    QList<QDate> ordered(days.cbegin(), days.cend());
    std::sort(ordered.begin(), ordered.end());

    QStringList gaps;
    for (const QDate &day : ordered) {
        const Tally fromHistory = kept.days.value(day).total;
        const Tally fromFile = stats.days.value(day).total;
        const bool agrees = day == first
            ? fromFile.words >= fromHistory.words && fromFile.count >= fromHistory.count
            : fromFile.words == fromHistory.words && fromFile.count == fromHistory.count;
        if (!agrees) {
            gaps.append(QStringLiteral("  ") + Stats::keyFormat().text(day) + QStringLiteral(" : historique ")
                + counted(fromHistory) + QStringLiteral(", stats.json ") + counted(fromFile));
        }
    }
    print(QString::fromUtf8("Historique gardé (depuis le ") + Stats::keyFormat().text(first)
        + QString::fromUtf8(") contre stats.json : ") + QString::number(ordered.size())
        + QString::fromUtf8(" jour(s) comparé(s), ") + QString::number(gaps.size())
        + QString::fromUtf8(" écart(s)"));
    for (const QString &gap : gaps)
        print(gap);
    return gaps.isEmpty();
}

} // namespace checks
