/*
 * Caches local statistics merged with other computers' rows, rebuilding only after the rows change
 * or clear().
 */
#include "store/stats_shown.h"

const Stats &ShownStats::shown(const Stats &local)
{
    if (!m_cache) {
        m_cache = local.merged(m_others);
        ++m_merges;
    }
    return *m_cache;
}

bool ShownStats::setOthers(const QList<RemoteDay> &rows)
{
    // Identical rows keep the cache, so no merge is recomputed.
    if (rows == m_others)
        return false;
    m_others = rows;
    m_cache.reset();
    return true;
}
