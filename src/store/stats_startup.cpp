#include "store/stats_startup.h"

#include "store/dictation.h"
#include "store/report_calendar.h"
#include "store/store_log.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

// A record dated within this margin of the file's last counted date is already counted.
constexpr qint64 alreadyCountedMs = 1;

// Moves an unreadable statistics file aside; whether it is gone from its place.
bool moveAside(const QString &statsFile, const QDateTime &now)
{
    const QString aside = QFileInfo(statsFile).absolutePath() + QStringLiteral("/stats-illisible-")
        + QString::number(now.toSecsSinceEpoch()) + QStringLiteral(".json");
    const bool moved = QFile::rename(statsFile, aside);
    qCWarning(storeLog).noquote() << (moved
            ? QStringLiteral("Parlio : statistiques illisibles, mises de côté : ") + aside
            : QStringLiteral("Parlio : statistiques illisibles, laissées telles quelles : ") + statsFile);
    return moved;
}

bool newerThan(const Dictation &d, const QDateTime &last)
{
    return last.msecsTo(d.date) > alreadyCountedMs;
}

} // namespace

StatsStartup loadStatsAtStartup(
    const QString &statsFile, const QList<Dictation> &history, bool historyUnreadable, const QDateTime &now)
{
    StatsStartup result;
    std::optional<Stats> loaded = Stats::load(statsFile);

    if (!loaded) {
        // Without a readable history a rebuild would replace the only record of past days
        // with nothing: leave the file for a later run.
        if (historyUnreadable)
            return result;
        // Same when an unreadable file cannot be set aside: never overwrite it.
        if (QFileInfo::exists(statsFile) && !moveAside(statsFile, now))
            return result;
        result.stats = Stats::fromItems(history);
        result.counted = true;
        result.statsSaved = result.stats.save(statsFile);
        return result;
    }

    result.counted = true;
    const std::optional<QDateTime> last = loaded->last;
    // A file without a date that counted nothing yet (written at the very first start, the
    // run then killed during its first dictations) has counted none of the history: every
    // record is new. Only a file that holds counts without a date took them from the history.
    const bool countedNothing = !last && loaded->days.isEmpty() && loaded->all == Tally{};

    QList<const Dictation *> newer;
    qint64 translatedToday = 0;
    const QDate today = Report::cal().day(now);
    for (const Dictation &d : history) {
        if (!countsInStats(d))
            continue;
        if (countedNothing || (last && newerThan(d, *last))) {
            newer.append(&d);
            continue;
        }
        if (d.translated && Report::cal().day(d.date) == today)
            ++translatedToday;
    }
    const bool seeded = loaded->seedTranslated(translatedToday, now);

    std::stable_sort(
        newer.begin(), newer.end(), [](const Dictation *a, const Dictation *b) { return a->date < b->date; });
    for (const Dictation *d : newer)
        loaded->add(*d);

    if (!last && !countedNothing) {
        // The history's records are taken as counted already; only the date is learnt.
        for (const Dictation &d : history) {
            if (countsInStats(d) && (!loaded->last || *loaded->last < d.date))
                loaded->last = d.date;
        }
    }

    result.stats = std::move(*loaded);
    if (newer.isEmpty() && last && !seeded)
        result.statsSaved = true;
    else
        result.statsSaved = result.stats.save(statsFile);
    return result;
}
