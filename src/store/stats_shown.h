#pragma once

#include "store/remote_day.h"
#include "store/stats.h"

#include <QList>

#include <optional>

// The statistics every figure, page and menu shows: the local statistics plus the other
// computers' days, merged once and kept until either side changes. Only the local
// statistics are ever saved or uploaded; the merge lives in memory.
class ShownStats {
public:
    // The merged statistics for `local`; computed at the first read after a change.
    const Stats &shown(const Stats &local);

    const QList<RemoteDay> &others() const { return m_others; }
    // Replaces the other computers' rows when they differ (order matters); whether they did.
    bool setOthers(const QList<RemoteDay> &rows);
    // The local statistics were assigned: the next read merges again.
    void clear() { m_cache.reset(); }

    // How many merges were computed (to check the cache).
    int merges() const { return m_merges; }

private:
    QList<RemoteDay> m_others;
    std::optional<Stats> m_cache;
    int m_merges = 0;
};
