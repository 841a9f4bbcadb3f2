#include "store/stats_startup.h"

#include "platform/folders.h"
#include "store/dictation.h"
#include "store/file_bytes.h"
#include "store/report_calendar.h"
#include "store/store_log.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <functional>

namespace {

// A record dated within this margin of the file's last counted date is already counted.
constexpr qint64 alreadyCountedMs = 1;

// Moves an unreadable statistics file aside; whether it is gone from its place.
bool moveAside(const QString &statsFile, const QDateTime &now, qsizetype daysKept)
{
    const QString aside = QFileInfo(statsFile).absolutePath() + QStringLiteral("/stats-illisible-")
        + QString::number(now.toSecsSinceEpoch()) + QStringLiteral(".json");
    const bool moved = QFile::rename(statsFile, aside);
    qCWarning(storeLog).noquote() << (moved
            ? QStringLiteral("Parlio : statistiques illisibles, mises de côté : %1 (%2 jours récupérés)")
                  .arg(platform::folders::knownPath(aside))
                  .arg(daysKept)
            : QStringLiteral("Parlio : statistiques illisibles, laissées telles quelles : ")
                + platform::folders::knownPath(statsFile));
    return moved;
}

void sayBroughtIntoRange(const QStringList &days, const QString &statsFile)
{
    if (days.isEmpty())
        return;
    qCWarning(storeLog).noquote() << QStringLiteral(
        "Parlio : statistiques hors limites, ramenées à la limite la plus proche (%1) : %2")
                                         .arg(days.join(QStringLiteral(", ")),
                                             platform::folders::knownPath(statsFile));
}

bool newerThan(const Dictation &d, const QDateTime &last)
{
    return last.msecsTo(d.date) > alreadyCountedMs;
}

struct CatchUp {
    bool counted = false; // some records were counted
    bool seeded = false; // today's translated count was set
};

// Counts into `stats` the counted records of `history` that `holds` says it does not hold
// yet, oldest first. The records it holds seed today's translated count when the file has
// none for today, and, when the file has no last date, give it theirs.
CatchUp catchUp(Stats &stats, const QList<Dictation> &history, const QDateTime &now,
    const std::function<bool(const Dictation &)> &holds)
{
    const bool lastKnown = stats.last.has_value();
    QList<const Dictation *> newer;
    qint64 translatedToday = 0;
    const QDate today = Report::cal().day(now);
    for (const Dictation &d : history) {
        if (!countsInStats(d))
            continue;
        if (!holds(d)) {
            newer.append(&d);
            continue;
        }
        if (d.translated && Report::cal().day(d.date) == today)
            ++translatedToday;
        if (!lastKnown && (!stats.last || *stats.last < d.date))
            stats.last = d.date;
    }
    CatchUp done;
    done.seeded = stats.seedTranslated(translatedToday, now);

    std::stable_sort(
        newer.begin(), newer.end(), [](const Dictation *a, const Dictation *b) { return a->date < b->date; });
    for (const Dictation *d : newer)
        stats.add(*d);
    done.counted = !newer.isEmpty();
    return done;
}

} // namespace

StatsStartup loadStatsAtStartup(
    const QString &statsFile, const QList<Dictation> &history, bool historyUnreadable, const QDateTime &now)
{
    StatsStartup result;
    const std::optional<QByteArray> bytes = store::fileBytes(statsFile);
    QStringList broughtIntoRange;
    std::optional<Stats> loaded = bytes ? Stats::fromFileBytes(*bytes, &broughtIntoRange) : std::nullopt;
    // Numbers an earlier version wrote outside what the file holds are read as the nearest
    // that fits, said once and written back so at once: the file is not damaged.
    sayBroughtIntoRange(broughtIntoRange, statsFile);

    if (loaded) {
        result.counted = true;
        const std::optional<QDateTime> last = loaded->last;
        // A file without a date that counted nothing yet (written at the very first start, the
        // run then killed during its first dictations) has counted none of the history: every
        // record is new. Only a file that holds counts without a date took them from the
        // history, and then holds all of it.
        const bool countedNothing = !last && loaded->days.isEmpty() && loaded->all == Tally{};
        const CatchUp done = catchUp(*loaded, history, now,
            [&](const Dictation &d) { return !countedNothing && (!last || !newerThan(d, *last)); });
        result.stats = std::move(*loaded);
        if (!done.counted && last && !done.seeded && broughtIntoRange.isEmpty())
            result.statsSaved = true;
        else
            result.statsSaved = result.stats.save(statsFile);
        return result;
    }

    // Without a readable history a rebuild would replace the only record of past days
    // with nothing: leave the file for a later run.
    if (historyUnreadable)
        return result;
    Stats kept;
    if (QFileInfo::exists(statsFile)) {
        if (bytes) {
            kept = Stats::salvageFileBytes(*bytes, &broughtIntoRange);
            sayBroughtIntoRange(broughtIntoRange, statsFile);
        }
        // Same when an unreadable file cannot be set aside: never overwrite it.
        if (!moveAside(statsFile, now, kept.days.size()))
            return result;
    }
    // The days kept hold the history's records up to the file's last date, as a whole file
    // would; a record of a day that was lost is counted again from the history, which is
    // all that is left of that day. Without a last date that reads, the records of a kept
    // day are taken as held: counting one twice would be worse than missing one.
    const std::optional<QDateTime> last = kept.last;
    const QSet<QDate> keptDays(kept.days.keyBegin(), kept.days.keyEnd());
    catchUp(kept, history, now, [&](const Dictation &d) {
        return keptDays.contains(Report::cal().day(d.date)) && (!last || !newerThan(d, *last));
    });
    result.stats = std::move(kept);
    result.counted = true;
    result.statsSaved = result.stats.save(statsFile);
    return result;
}
