#pragma once

#include "store/dictation.h"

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

// The application's one history store: the dictations of the last two hours (and the
// notebook entries) newest first, their kept recordings, and the daily statistics of the
// successful ones. Lives on the main thread; every change is written at once, whole and
// atomically, to "history.json" (and "stats.json") in the support folder.
class Store : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<Dictation> items READ items NOTIFY itemsChanged)
    Q_PROPERTY(QSet<QString> audioFiles READ audioFiles NOTIFY audioFilesChanged)

public:
    using Clock = std::function<QDateTime()>;
    static Clock systemClock();

    // Opens the store on "history.json" and "stats.json" of the current support folder.
    explicit Store(Clock clock = systemClock(), QObject *parent = nullptr);
    // A store that keeps everything in memory and never touches a file.
    Store(QList<Dictation> preview, QSet<QString> audio, QObject *parent = nullptr);
    ~Store() override;

    // The shared store, opened on first use (main thread). A test or the screen generator
    // may install its own first.
    static Store &shared();
    static void install(std::unique_ptr<Store> store);
    // Forgets the shared store and the support folder, so the next use starts afresh.
    static void resetForTesting();

    // The support folder: $XDG_DATA_HOME/Parlio (created 0700) unless set otherwise.
    static QString supportDir();
    static void setSupportDir(const QString &folder);
    // "audio" inside the support folder, created on demand.
    static QString audioDir();
    // Copies a recording into the audio folder; the file name, or nothing on failure.
    static std::optional<QString> keepAudio(const QString &recording, const QUuid &id);
    static QSet<QString> listAudio();

    const QList<Dictation> &items() const { return items_; }
    const QSet<QString> &audioFiles() const { return audioFiles_; }
    bool isPreview() const { return file_.isEmpty(); }
    // The history file could neither be read nor moved aside: nothing is written this run.
    bool unreadable() const { return unreadable_; }
    // The statistics are known to count the whole history; only then are they written.
    bool counted() const { return counted_; }
    // The last write of "stats.json" succeeded; the purge runs only while it holds.
    bool statsSaved() const { return statsSaved_; }

    // Ids of failed dictations being transcribed again: the purge leaves them alone.
    const QSet<QUuid> &recovering() const { return recovering_; }
    void setRecovering(const QUuid &id, bool on);

    // A new dictation, at the top of the history.
    void add(const Dictation &d);
    // Replaces the record with the same id, or puts it back by date when it is gone.
    void update(const Dictation &d);
    // Deletes a record and its recording (`delete` is a C++ keyword).
    void remove(const QUuid &id);

    // Removes the records older than two hours (notebook entries and recoveries excepted)
    // and their recordings, then sweeps the audio folder. Returns the number removed.
    int purge(const QDateTime &now);
    // Purges now, then every 300 s on the main thread.
    void startCleanup();
    // For tests: the purge period, so a test need not wait five minutes.
    void setCleanupPeriodForTesting(int ms);

    QDateTime now() const { return clock_(); }

Q_SIGNALS:
    void itemsChanged();
    void audioFilesChanged();

private:
    void setItems(QList<Dictation> items);
    void setAudioFiles(QSet<QString> files);
    void save();
    void sweepAudio(const QDateTime &now);
    bool keptFileExists(const QString &name) const;
    // The steps that end add, update and delete: write both files, tell the sync.
    void recordChange(const QList<Dictation> &changed);

    // Statistics of the history (store_stats.cpp). Only records that count() reach them.
    void loadStats();
    void countIn(const Dictation &d);
    void countOut(const Dictation &d);
    void clearShown();
    bool writeStats();
    void share(const QList<Dictation> &changed);

    Clock clock_;
    QList<Dictation> items_;
    QSet<QString> audioFiles_;
    QString file_;
    QString statsFile_;
    bool statsSaved_ = false;
    bool unreadable_ = false;
    bool counted_ = false;
    QSet<QUuid> recovering_;
    QTimer *cleanupTimer_ = nullptr;
    int cleanupPeriodMs_;
};
