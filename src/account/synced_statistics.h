#pragma once

#include "store/remote_day.h"
#include "store/stats.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

// What the statistics sync needs of the history store: this computer's statistics as they
// are now, a place to put the other computers' rows, and word of the days that changed.
class SyncedStatistics : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual Stats current() const = 0;
    // Replaces the other computers' rows merged into the figures; empty removes them.
    virtual void setOthers(QList<RemoteDay> rows) = 0;

Q_SIGNALS:
    // Days whose numbers changed (dictations added, updated or removed).
    void daysChanged(const QSet<QString> &dayKeys);
};
