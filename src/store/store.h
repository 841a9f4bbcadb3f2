#pragma once

#include "platform/clock.h"
#include "store/dictation.h"
#include "store/history_figures.h"
#include "store/remote_day.h"
#include "store/stats.h"
#include "store/stats_shown.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class QTimer;
struct StoreWrites;

namespace store {
class WriteRetries;
}

// The application's one history store: the dictations of the last two hours (and the
// notebook entries) newest first, their kept recordings, and the daily statistics of the
// successful ones. Lives on the main thread, where every change shows at once; the files
// ("history.json", "stats.json", the kept recordings) are written whole and atomically on
// a background thread (store::FileWriter), the newest state of each file winning over one
// not yet written. flush() waits for them; the store flushes when the application is about
// to quit and when it is destroyed. A file that cannot be written (a recording too) keeps what
// it should hold in memory, is tried again every store::SaveTrouble::retryMs(), when the data
// folder is taken up again after a deletion, and once more at the quit, and is told once to the
// user. Every file of the store is written again when its folder is taken up: the deletion took
// those that had not changed too.
class Store : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<Dictation> items READ items NOTIFY itemsChanged)
    Q_PROPERTY(QSet<QString> audioFiles READ audioFiles NOTIFY audioFilesChanged)
    Q_PROPERTY(Stats stats READ stats NOTIFY statsChanged)
    Q_PROPERTY(QList<RemoteDay> others READ others NOTIFY othersChanged)
    // What this run does not keep and why: the recordings ("Enregistrements non conservés : le
    // dossier audio est un lien."), or, with the support folder refused, the history, the
    // statistics and the recordings; empty while everything is kept.
    Q_PROPERTY(QString keptAudioOff READ keptAudioOff NOTIFY keptAudioOffChanged)

public:
    // Opens the store on "history.json" and "stats.json" of the current support folder.
    // `clock` tells every "now" of the store and its pages; it must outlive the store.
    explicit Store(const platform::Clock &clock = platform::Clock::system(), QObject *parent = nullptr);
    // A store that keeps everything in memory and never touches a file.
    Store(QList<Dictation> preview, QSet<QString> audio, QObject *parent = nullptr);
    // The same telling the time by `clock` (the screen generator's fixed moment).
    Store(QList<Dictation> preview, QSet<QString> audio, const platform::Clock &clock,
        QObject *parent = nullptr);
    ~Store() override;

    // The shared store, opened on first use (main thread). A test or the screen generator
    // may install its own first.
    static Store &shared();
    static void install(std::unique_ptr<Store> store);
    // Forgets the shared store and the support folder, so the next use starts afresh.
    static void resetForTesting();

    // The support folder: $XDG_DATA_HOME/Parlio (created 0700) unless set otherwise. Empty
    // when it is refused (a link, not a folder, another user's): the store then keeps the
    // history in memory only and touches no file.
    static QString supportDir();
    static void setSupportDir(const QString &folder);
    // "audio" inside the support folder, created on demand; empty when it (or the support
    // folder) is refused: no recording is kept, and nothing in it is listed or removed.
    static QString audioDir();
    // The kept recording `name` in the audio folder; empty when the folder is refused or the
    // name is not a plain file name.
    static QString keptAudioPath(const QString &name);
    // Keeps a copy of a recording in the audio folder: the file name, or nothing when the
    // recording cannot be read or recordings are refused for the run (the history page says
    // why). The recording is read at once (the next take may replace it); the copy is written
    // in the background, and held in memory until it is (store::WaitingRecordings).
    static std::optional<QString> keepAudio(const QString &recording, const QUuid &id);
    // Waits until every file asked of the store so far is written: before reading one back,
    // and before the process ends.
    static void flush();
    static QSet<QString> listAudio();

    const QList<Dictation> &items() const { return items_; }
    const QSet<QString> &audioFiles() const { return audioFiles_; }
    bool isPreview() const { return file_.isEmpty() && !refused_; }
    // The support folder was refused: nothing is read or written this run.
    bool refused() const { return refused_; }
    const QString &keptAudioOff() const { return keptAudioOff_; }
    // The history file could neither be read nor moved aside: nothing is written this run.
    bool unreadable() const { return unreadable_; }
    // The statistics are known to count the whole history; only then are they written.
    bool counted() const { return counted_; }
    // The last finished write of "stats.json" succeeded (a write still under way is not
    // known yet); the purge runs only while it holds.
    bool statsSaved() const;

    // This computer's statistics: what "stats.json" holds and what is uploaded.
    const Stats &stats() const { return stats_; }
    // The other computers' days, from the statistics sync.
    const QList<RemoteDay> &others() const { return shown_.others(); }
    // What every figure shows: the local statistics plus the other computers' days,
    // merged at the first read after either changes.
    const Stats &shown() const { return shown_.shown(stats_); }
    // Replaces the other computers' rows when they differ (order counts).
    void setOthers(const QList<RemoteDay> &rows);
    // Prepared rows and statistics for a preview store; the application's store ignores them.
    void replaceOthers(const QList<RemoteDay> &rows);
    void replaceStats(const Stats &stats);
    // How many merges shown() computed (to check its cache).
    int shownMerges() const { return shown_.merges(); }

    // Figures of the pages, on the shown statistics, as of now().
    QList<Dictation> history() const { return history_figures::history(items_, now()); }
    qint64 minutesSaved() const { return history_figures::minutesSaved(shown()); }
    qint64 wordsPerMinute() const { return history_figures::wordsPerMinute(shown()); }
    int streak() const { return history_figures::streak(shown(), now()); }
    QList<history_figures::DayWords> lastSevenDays() const
    {
        return history_figures::lastSevenDays(shown(), now());
    }
    QList<history_figures::AppWords> allApps() const { return history_figures::allApps(shown()); }
    QList<history_figures::AppWords> topApps() const { return history_figures::topApps(shown()); }

    // Ids of failed dictations being transcribed again: the purge leaves them alone.
    const QSet<QUuid> &recovering() const { return recovering_; }
    void setRecovering(const QUuid &id, bool on);

    // A new dictation, at the top of the history.
    void add(const Dictation &d);
    // Replaces the record with the same id, or puts it back by date when the purge took it
    // (a recovery that finishes late). A record the user deleted stays deleted: nothing is
    // added and the answer is false.
    bool update(const Dictation &d);
    // Whether the user deleted the record with this id during this run.
    bool wasDeleted(const QUuid &id) const { return deleted_.contains(id); }
    // Deletes a record and its recording (`delete` is a C++ keyword).
    void remove(const QUuid &id);

    // Lists the audio folder again, when a recording a row offered could not be opened (gone
    // with its folder, or removed by hand): the rows stop offering what is not there.
    void lookAgainAtRecordings();

    // Removes the records older than two hours (notebook entries and recoveries excepted)
    // and their recordings, then sweeps the audio folder. Returns the number removed.
    // While the store's writes are under way it waits for them to finish and runs then,
    // with now(): only a written "stats.json" may stand for purged records.
    int purge(const QDateTime &now);
    // Purges now, then every 300 s on the main thread.
    void startCleanup();
    // For tests: the purge period, so a test need not wait five minutes.
    void setCleanupPeriodForTesting(int ms);

    QDateTime now() const { return clock_->now(); }

Q_SIGNALS:
    void itemsChanged();
    void audioFilesChanged();
    void statsChanged();
    void othersChanged();
    void keptAudioOffChanged();
    // Day keys ("yyyy-MM-dd") whose local numbers changed, for the statistics sync to
    // upload. Delivered after the change that caused it has finished.
    void daysChanged(const QSet<QString> &dayKeys);

private:
    void setItems(QList<Dictation> items);
    void setAudioFiles(QSet<QString> files);
    // Looks again at whether recordings can be kept.
    void refreshKeptAudioOff();
    // Hands the history to the writer (store_writes.cpp).
    void save();
    void removeKeptFile(const QString &name);
    // A write of one of the store's files finished (main thread): a failure is told once
    // (store::SaveTrouble) and the failing files are written again a little later.
    void fileWritten(const QString &path, bool replaced);
    // The failing files handed to the writer again (the retry).
    void retryWrites();
    // A write of the kept recording `name` at `path` finished (main thread): the rows offer
    // to play only what is on disk.
    void recordingWritten(const QString &name, const QString &path, bool replaced);
    // Asked once more at the quit: the failing files are written here and now.
    void writeFailingNow();
    // The data folder was deleted: every file of the store is written again (into the folder
    // held in its stead, or failing while none is), and the recordings that went with the
    // deleted one are no longer offered.
    void writeEverythingAgain();
    // Lets go of the recording of a record that went, written or not.
    void forgetRecording(const QString &name);
    // Whether a record of the history names the kept recording `name`.
    bool names(const QString &name) const;
    // Counts a job of this store in; the function returned counts it out, on the writer's
    // thread, when the job has finished.
    std::function<void()> trackWrite();
    // Runs the purge again once the writes under way have finished.
    void waitForWrites();
    // This store's writes have all finished: runs a purge that waited for them.
    void writesSettled();
    bool writesPending() const;
    bool keptFileExists(const QString &name) const;
    void sweepAudio(const QDateTime &now);
    // The steps that end add, update and delete: write both files, tell the sync.
    void recordChange(const QList<Dictation> &changed);

    // Statistics of the history (store_stats.cpp). Only records that count() reach them.
    void loadStats();
    void setStats(Stats stats);
    void countIn(const Dictation &d);
    void countOut(const Dictation &d);
    void clearShown() { shown_.clear(); }
    void writeStats();
    void share(const QList<Dictation> &changed);

    const platform::Clock *clock_;
    QList<Dictation> items_;
    QSet<QString> audioFiles_;
    Stats stats_;
    mutable ShownStats shown_;
    QString file_;
    QString statsFile_;
    std::shared_ptr<StoreWrites> writes_;
    // Owned by the store (its parent); none for a preview store, which writes nothing.
    store::WriteRetries *retries_ = nullptr;
    bool purgeWaiting_ = false;
    bool unreadable_ = false;
    bool refused_ = false;
    bool counted_ = false;
    QString keptAudioOff_;
    QSet<QUuid> recovering_;
    QSet<QUuid> deleted_;
    QTimer *cleanupTimer_ = nullptr;
    int cleanupPeriodMs_;
};
