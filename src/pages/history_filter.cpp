/*
 * Keeps the entries whose text contains the query, case ignored, and returns the history unchanged
 * for an empty query.
 */
#include "pages/history_filter.h"

namespace history_filter {

QList<Dictation> filter(const QList<Dictation> &history, const QString &query)
{
    if (query.isEmpty())
        return history;
    QList<Dictation> kept;
    for (const Dictation &d : history) {
        if (d.text.contains(query, Qt::CaseInsensitive))
            kept.append(d);
    }
    return kept;
}

} // namespace history_filter
