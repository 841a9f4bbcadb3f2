#pragma once

#include "account_fixture.h"

#include "account/stats_sync.h"
#include "account/synced_statistics.h"

#include "store/dictation.h"

#include <QStringList>

#include <memory>

// Statistics held in memory, as the sync sees the store.
class MemoryStatistics final : public SyncedStatistics {
public:
    Stats stats;
    QList<QList<RemoteDay>> othersSet; // every call of setOthers, in order

    Stats current() const override { return stats; }
    void setOthers(QList<RemoteDay> rows) override { othersSet.append(std::move(rows)); }
    void change(const QSet<QString> &keys) { Q_EMIT daysChanged(keys); }
};

// A signed-in account, a fake backend and a sync with short delays; the sync's log lines
// are collected.
class StatsSyncFixture : public AccountFixture {
protected:
    static const QString postPath; // "rest/v1/rpc/poser_stats_jour"
    static const QString readPath; // "rest/v1/rpc/lire_stats_autres"

    void SetUp() override;
    void TearDown() override;

    // A successful dictation of `words` words at `date`.
    static Dictation dictation(const QDateTime &date, int words, double seconds = 4);
    // The start of the day `daysAgo` days before the clock's today, plus `hours`.
    QDateTime dayAt(int daysAgo, int hours = 10) const;
    QString key(int daysAgo) const;

    void makeSync();
    // Runs the event loop for `ms` milliseconds (to see that nothing more happens).
    static void settle(int ms = 150);
    QStringList pendingInFile() const;
    std::optional<bool> repriseInFile() const;

    MemoryStatistics statistics;
    std::unique_ptr<StatsSync> sync;
    static QStringList logLines;

public:
    static QStringList &logLinesForHandler();
};
