// The statistics side of the store: loading "stats.json" at creation, counting each
// change, writing the file, and telling the statistics sync which days changed.
//
// The daily statistics are not kept yet. Until they are, the store behaves as one whose
// statistics are always written: `counted` and `statsSaved` hold (so the purge runs) and
// a change has nothing to count or share.
#include "store/store.h"

void Store::loadStats()
{
    if (isPreview() || unreadable_)
        return;
    counted_ = true;
    statsSaved_ = true;
}

void Store::countIn(const Dictation &) {}

void Store::countOut(const Dictation &) {}

void Store::clearShown() {}

bool Store::writeStats()
{
    return true;
}

void Store::share(const QList<Dictation> &) {}
