// The store's side of writing its files: every write goes to the background writer with a
// snapshot of what to write; the results come back through StoreWrites.
#include "store/store_writes.h"
#include "store/store.h"
#include "store/store_log.h"

#include "platform/folders.h"
#include "store/file_writer.h"
#include "store/history_file.h"
#include "store/kept_audio.h"
#include "store/save_trouble.h"
#include "store/waiting_recordings.h"
#include "store/write_retries.h"

#include <QMetaObject>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int retryMs = 20;

} // namespace

std::optional<QString> Store::keepAudio(const QString &recording, const QUuid &id)
{
    std::optional<QByteArray> bytes = kept_audio::read(recording);
    if (!bytes)
        return std::nullopt;
    // Nothing is kept where recordings are refused for the run (the history page says why).
    // A folder that cannot be written now (no room, closed, deleted and not made again yet) is
    // tried again with the recording held in memory, like the history that names it.
    const QString support = supportDir();
    if (support.isEmpty() || kept_audio::refusedForTheRun(support))
        return std::nullopt;
    const QString name = kept_audio::fileName(id);
    store::WaitingRecordings::shared().keep(support, name, std::move(*bytes));
    return name;
}

void Store::flush()
{
    store::FileWriter::shared().flush();
}

bool Store::statsSaved() const
{
    return writes_ && writes_->statsSaved.load();
}

bool Store::writesPending() const
{
    // A recording still being copied counts too: the sweep must not miss it.
    return (writes_ && writes_->pending.load() > 0) || !store::FileWriter::shared().idle();
}

std::function<void()> Store::trackWrite()
{
    writes_->pending.fetch_add(1);
    return [this, writes = writes_] {
        // The store waits for its writes before it goes, so it is still there to be told.
        if (writes->pending.fetch_sub(1) == 1)
            QMetaObject::invokeMethod(this, &Store::writesSettled, Qt::QueuedConnection);
    };
}

void Store::waitForWrites()
{
    purgeWaiting_ = true;
    // Only a recording being copied is left: no write of this store will report, so look
    // again shortly.
    if (writes_->pending.load() == 0)
        QTimer::singleShot(retryMs, this, &Store::writesSettled);
}

void Store::writesSettled()
{
    // The purge waits again when writes are still under way.
    if (purgeWaiting_) {
        purgeWaiting_ = false;
        purge(now());
    }
}

void Store::save()
{
    if (isPreview() || unreadable_)
        return;
    const QString path = file_;
    store::FileWriter::shared().replace(
        path, [items = items_] { return std::optional<QByteArray>(history_file::encode(items)); },
        [this, finished = trackWrite()](bool replaced) {
            QMetaObject::invokeMethod(
                this, [this, replaced] { fileWritten(file_, replaced); }, Qt::QueuedConnection);
            finished();
        });
}

void Store::writeStats()
{
    store::FileWriter::shared().replace(
        statsFile_,
        [stats = stats_]() -> std::optional<QByteArray> {
            bool ok = false;
            QByteArray bytes = stats.toFileBytes(&ok);
            if (!ok)
                return std::nullopt;
            return bytes;
        },
        [this, writes = writes_, finished = trackWrite()](bool replaced) {
            writes->statsSaved.store(replaced);
            QMetaObject::invokeMethod(
                this, [this, replaced] { fileWritten(statsFile_, replaced); }, Qt::QueuedConnection);
            finished();
        });
}

void Store::fileWritten(const QString &path, bool replaced)
{
    retries_->report(path, replaced, QStringLiteral("impossible d'écrire, changements gardés en mémoire"));
}

void Store::retryWrites()
{
    if (store::WriteRetries::failing(file_))
        save();
    if (store::WriteRetries::failing(statsFile_) && counted_)
        writeStats();
    store::WaitingRecordings::shared().writeAgain();
}

void Store::recordingWritten(const QString &name, const QString &path, bool replaced)
{
    if (replaced) {
        if (!audioFiles_.contains(name) && names(name)) {
            QSet<QString> files = audioFiles_;
            files.insert(name);
            setAudioFiles(std::move(files));
        }
        retries_->report(path, true, {});
        return;
    }
    // Not on disk: no row offers to play it until a later write puts it there.
    if (audioFiles_.contains(name)) {
        QSet<QString> files = audioFiles_;
        files.remove(name);
        setAudioFiles(std::move(files));
    }
    retries_->report(path, false, QStringLiteral("enregistrement non écrit, gardé en mémoire"),
        store::SaveTrouble::Kind::Recording);
}

void Store::writeFailingNow()
{
    store::WaitingRecordings::shared().writeNow();
    if (store::WriteRetries::failing(file_) && !unreadable_)
        fileWritten(file_, history_file::write(file_, items_));
    if (store::WriteRetries::failing(statsFile_) && counted_) {
        bool ok = false;
        const QByteArray bytes = stats_.toFileBytes(&ok);
        const bool replaced = ok && store::replaceFile(statsFile_, bytes);
        writes_->statsSaved.store(replaced);
        fileWritten(statsFile_, replaced);
    }
}

void Store::writeEverythingAgain()
{
    if (isPreview() || refused_)
        return;
    // The deletion took every file, changed since or not: all are written again from memory,
    // into the folder taken up, or, while none is, into none (they wait for their retries).
    if (!unreadable_)
        save();
    if (counted_)
        writeStats();
    store::WaitingRecordings::shared().writeAgain();
    // The recordings that were on disk went with the deleted folder; those being written
    // again come back as each write succeeds.
    lookAgainAtRecordings();
}

void Store::lookAgainAtRecordings()
{
    if (isPreview() || refused_)
        return;
    refreshKeptAudioOff();
    QSet<QString> present = listAudio();
    if (present != audioFiles_)
        setAudioFiles(std::move(present));
}

void Store::forgetRecording(const QString &name)
{
    if (isPreview())
        return;
    const QString path = store::WaitingRecordings::shared().forget(name);
    if (!path.isEmpty())
        store::WriteRetries::drop(path);
}

bool Store::names(const QString &name) const
{
    return std::any_of(
        items_.cbegin(), items_.cend(), [&name](const Dictation &d) { return d.audio == name; });
}

void Store::removeKeptFile(const QString &name)
{
    if (isPreview() || refused_)
        return;
    const QString folder = audioDir();
    if (folder.isEmpty())
        return;
    store::FileWriter::shared().run(folder + u'/' + name, [folder, name, finished = trackWrite()] {
        kept_audio::remove(folder, name);
        finished();
    });
}
