// The two-hour purge of the history and the sweep of the audio folder.
#include "store/store.h"

#include "store/kept_audio.h"
#include "store/purge.h"

#include <QTimer>

int Store::purge(const QDateTime &now)
{
    // Nothing leaves the history while the statistics may not yet hold it: the figures
    // keep counting purged dictations only once "stats.json" has them. A write under way
    // may still fail, so the purge waits for the writes to finish.
    if (isPreview() || unreadable_)
        return 0;
    if (writesPending()) {
        waitForWrites();
        return 0;
    }
    if (!statsSaved())
        return 0;
    const QList<Dictation> old = purge::oldRecords(items_, recovering_, now);
    if (old.isEmpty()) {
        sweepAudio(now);
        return 0;
    }
    const QString folder = audioDir();
    QSet<QUuid> oldIds;
    for (const Dictation &d : old) {
        oldIds.insert(d.id);
        // Nothing is being written: the removal cannot cross a copy of the same file.
        if (d.audio) {
            kept_audio::remove(folder, *d.audio);
            forgetRecording(*d.audio);
        }
    }
    QList<Dictation> items = items_;
    items.removeIf([&oldIds](const Dictation &d) { return oldIds.contains(d.id); });
    setItems(std::move(items));
    save();
    sweepAudio(now);
    return static_cast<int>(old.size());
}

void Store::sweepAudio(const QDateTime &now)
{
    QSet<QString> referenced;
    QSet<QString> protectedNames;
    for (const Dictation &d : items_) {
        if (!d.audio)
            continue;
        referenced.insert(*d.audio);
        if (recovering_.contains(d.id))
            protectedNames.insert(*d.audio);
    }
    // A refused folder is not looked into: its entries are not Parlio's to remove.
    const QString folder = audioDir();
    refreshKeptAudioOff();
    kept_audio::sweep(folder, referenced, protectedNames, now);
    QSet<QString> present = kept_audio::list(folder);
    if (present != audioFiles_)
        setAudioFiles(std::move(present));
}

void Store::startCleanup()
{
    purge(now());
    delete cleanupTimer_;
    cleanupTimer_ = new QTimer(this);
    cleanupTimer_->setInterval(cleanupPeriodMs_);
    // The tick only queues the purge, so a purge never runs inside another operation.
    connect(cleanupTimer_, &QTimer::timeout, this, [this] {
        QMetaObject::invokeMethod(
            this, [this] { purge(now()); }, Qt::QueuedConnection);
    });
    cleanupTimer_->start();
}

void Store::setCleanupPeriodForTesting(int ms)
{
    cleanupPeriodMs_ = ms;
    if (cleanupTimer_)
        cleanupTimer_->setInterval(ms);
}
