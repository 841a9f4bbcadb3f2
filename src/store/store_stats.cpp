// The statistics side of the store: loading "stats.json" at creation, counting each
// change, writing the file, and telling the statistics sync which days changed.
#include "store/store.h"

#include "store/stats_startup.h"

#include <QMetaObject>

void Store::loadStats()
{
    if (isPreview()) {
        setStats(Stats::fromItems(items_));
        return;
    }
    // Migrated records were counted by the version that wrote them.
    QList<Dictation> counting;
    for (const Dictation &d : std::as_const(items_)) {
        if (d.counts())
            counting.append(d);
    }
    StatsStartup startup = loadStatsAtStartup(statsFile_, counting, unreadable_, now());
    counted_ = startup.counted;
    statsSaved_ = startup.statsSaved;
    setStats(std::move(startup.stats));
}

void Store::setStats(Stats stats)
{
    stats_ = std::move(stats);
    shown_.clear();
    Q_EMIT statsChanged();
}

void Store::countIn(const Dictation &d)
{
    Stats copy = stats_;
    copy.add(d);
    setStats(std::move(copy));
}

void Store::countOut(const Dictation &d)
{
    Stats copy = stats_;
    copy.remove(d);
    setStats(std::move(copy));
}

bool Store::writeStats()
{
    return stats_.save(statsFile_);
}

void Store::share(const QList<Dictation> &changed)
{
    if (statsFile_.isEmpty() || !counted_)
        return;
    const QSet<QString> keys = Stats::dayKeys(changed);
    if (keys.isEmpty())
        return;
    // After the add, update or delete that called it has finished, not inside it.
    QMetaObject::invokeMethod(
        this, [this, keys] { Q_EMIT daysChanged(keys); }, Qt::QueuedConnection);
}

void Store::setOthers(const QList<RemoteDay> &rows)
{
    if (shown_.setOthers(rows))
        Q_EMIT othersChanged();
}

void Store::replaceOthers(const QList<RemoteDay> &rows)
{
    if (!isPreview())
        return;
    shown_.setOthers(rows);
    shown_.clear();
    Q_EMIT othersChanged();
}

void Store::replaceStats(const Stats &stats)
{
    if (!isPreview())
        return;
    setStats(stats);
}
