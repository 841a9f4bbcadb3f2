#pragma once

#include "account/account_state.h"

#include "store/day_numbers.h"
#include "store/remote_day.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>

#include <chrono>
#include <memory>

#include <qcorotask.h>

class Account;
class SyncedStatistics;

namespace platform {
class Clock;
}

namespace store {
class WriteRetries;
}

// Shares this computer's daily totals with the user's other computers and brings theirs
// back. Days that changed wait in "stats-envoi.json" until the backend accepted them; the
// other computers' rows of the last download stay in "stats-autres.json". Uploads run 3 s
// after a change, and every 600 s (and at each sign-in) pending days go up and the other
// computers' rows come down. A file that cannot be written keeps what it should hold in the
// sync's memory and is written again a little later and at the quit (store::WriteRetries, told
// once in the log and the hub's notice). When the data folder is deleted and another is held in
// its stead, both files are written there again from what the sync holds. Main thread only.
class StatsSync : public QObject {
    Q_OBJECT
public:
    enum class Sent { sent, retry, dropped };

    // `statistics`, `account` and `clock` must outlive the sync.
    StatsSync(SyncedStatistics &statistics, Account &account, const platform::Clock &clock,
        QObject *parent = nullptr);
    ~StatsSync() override;

    // Made on first use over the shared store and account.
    static StatsSync &shared();
    static void install(std::unique_ptr<StatsSync> sync);

    // Once per run: reads the files, queues today and yesterday, follows the account and
    // arms the 600 s tick. Later calls do nothing.
    void start();
    // Days whose numbers changed; ignored before start().
    void changed(const QSet<QString> &dayKeys);

    QSet<QString> pending() const { return pending_; }
    bool backfilled() const { return backfilled_; }

    // Shorter delays for tests: the upload after a change, and the tick.
    void setDelaysForTesting(std::chrono::milliseconds flush, std::chrono::milliseconds tick);

Q_SIGNALS:
    // Tests wait on these instead of sleeping.
    void flushFinished();
    void readFinished();

private:
    void accountChanged(const AccountState &state);
    void scheduleFlush();
    void backfill();
    void savePending();
    void saveOthers();
    // The outcome of a write of one of the two files.
    void keep(const QString &path, bool written);
    // The retry and the quit's last try: the files whose last write failed written again.
    void writeIfFailing();
    QCoro::Task<> tick();
    QCoro::Task<> flush();
    QCoro::Task<Sent> post(QString dayKey, DayNumbers numbers);
    QCoro::Task<> read();

    SyncedStatistics &statistics_;
    Account &account_;
    const platform::Clock &clock_;
    // Owned by the sync (its parent).
    store::WriteRetries *retries_;

    QSet<QString> pending_;
    bool backfilled_ = false;
    // What "stats-autres.json" holds.
    QList<RemoteDay> others_;
    QHash<QString, qint64> version_;
    bool started_ = false;
    bool sending_ = false;
    bool again_ = false;
    bool reading_ = false;
    bool connected_ = false;
    QTimer flushTimer_;
    QTimer readTimer_;
};
