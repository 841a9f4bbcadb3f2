#pragma once

#include "store/dictation.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QUuid>

// Which records leave the history: everything older than two hours, apart from successful
// notebook entries and the records a recovery is working on.
namespace purge {

constexpr qint64 recordLifetimeSecs = 7200;
constexpr int periodMs = 300 * 1000;

// The recovered date when there is one, else the date.
QDateTime referenceTime(const Dictation &d);
bool exempt(const Dictation &d, const QSet<QUuid> &recovering);
// The old records, in list order: not exempt and strictly older than `now` - 7200 s.
QList<Dictation> oldRecords(
    const QList<Dictation> &items, const QSet<QUuid> &recovering, const QDateTime &now);

} // namespace purge
