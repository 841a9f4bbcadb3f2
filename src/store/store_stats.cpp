// The statistics side of the store: loading "stats.json" at creation, counting each
// change, writing the file, and telling the statistics sync which days changed.
#include "store/store.h"

#include "store/stats_startup.h"
#include "store/store_writes.h"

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
    writes_->statsSaved.store(startup.statsSaved);
    setStats(std::move(startup.stats));
}

void Store::setStats(Stats stats)
{
    stats_ = std::move(stats);
    shown_.clear();
    Q_EMIT statsChanged();
}

// Counted in place: a copy would copy every day of the years kept, while the statistics
// are shared with the writer only until it has written them.
void Store::countIn(const Dictation &d)
{
    stats_.add(d);
    shown_.clear();
    Q_EMIT statsChanged();
}

void Store::countOut(const Dictation &d)
{
    stats_.remove(d);
    shown_.clear();
    Q_EMIT statsChanged();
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
