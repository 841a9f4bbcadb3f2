/*
 * Picks the records to purge: each is aged from its recovery date when it has one, else from its
 * date, and is spared if it is a successful note or is being recovered.
 */
#include "store/purge.h"

namespace purge {

QDateTime referenceTime(const Dictation &d)
{
    return d.recovered.value_or(d.date);
}

bool exempt(const Dictation &d, const QSet<QUuid> &recovering)
{
    return (d.isNote() && d.succeeded()) || recovering.contains(d.id);
}

QList<Dictation> oldRecords(
    const QList<Dictation> &items, const QSet<QUuid> &recovering, const QDateTime &now)
{
    // With recordLifetimeSecs at 7200 and `now` at 12:00, the limit is 10:00. A record at exactly
    // 10:00 is not strictly older, so it stays.
    const QDateTime limit = now.addSecs(-recordLifetimeSecs);
    QList<Dictation> old;
    for (const Dictation &d : items) {
        if (!exempt(d, recovering) && referenceTime(d) < limit)
            old.append(d);
    }
    return old;
}

} // namespace purge
