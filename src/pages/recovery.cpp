/*
 * Runs a recovery as a coroutine. It marks the entry as recovering, checks the recording's file
 * name and path, then transcribes and polishes through the installed chain. It then writes the
 * entry back as successful and copies the text. After each wait the store is reached only through
 * a QPointer, since it may be gone when the coroutine resumes.
 */
#include "pages/recovery.h"

#include "pages/history_clipboard.h"
#include "pages/recovery_transcriber.h"
#include "store/prefs.h"
#include "store/store.h"

#include <QPointer>

namespace {

// Takes the id out of the recovering set on every way out, if the store still exists.
class RecoveringMark {
public:
    RecoveringMark(Store *store, QUuid id)
        : store_(store)
        , id_(id)
    {
        store->setRecovering(id_, true);
    }
    ~RecoveringMark()
    {
        if (store_)
            store_->setRecovering(id_, false);
    }
    RecoveringMark(const RecoveringMark &) = delete;
    RecoveringMark &operator=(const RecoveringMark &) = delete;

private:
    QPointer<Store> store_;
    QUuid id_;
};

// Rejects empty names, names holding a slash, and "." or "..".
bool plainFileName(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QStringLiteral(".")
        && name != QStringLiteral("..");
}

} // namespace

QCoro::Task<bool> Recovery::recover(Dictation d, Store *store)
{
    if (!store)
        co_return false;
    QPointer<Store> alive(store);
    // Made before any early return, so every exit, the failures below included, clears the mark.
    RecoveringMark mark(store, d.id);
    if (!d.audio || !plainFileName(*d.audio))
        co_return false;
    const std::shared_ptr<RecoveryTranscriber> chain = RecoveryTranscriber::installed();
    if (!chain)
        co_return false;
    const QString recording = Store::keptAudioPath(*d.audio);
    if (recording.isEmpty())
        co_return false;

    const std::optional<RecoveryTranscriber::Transcript> transcript
        = co_await chain->transcribeReporting(recording);
    // The user may delete the row while its recording is transcribed again: the delete
    // stands, and the text goes no further.
    if (!transcript || !alive || alive->wasDeleted(d.id))
        co_return false;

    const QString target = d.translated.value_or(Prefs::translateTo());
    const RecoveryTranscriber::Polished polished
        = co_await chain->polishReporting(transcript->text, AppKind::other, target);
    if (!alive)
        co_return false;

    // A copy of the entry as passed in, with its texts replaced and its failure fields cleared.
    Dictation recovered = d;
    recovered.text = polished.text;
    recovered.raw = transcript->text;
    recovered.status = QStringLiteral("ok");
    recovered.failure.reset();
    recovered.localCause.reset();
    recovered.recovered = alive->now();
    if (!alive->update(recovered))
        co_return false; // deleted meanwhile
    // Copied only once the store has accepted the update.
    history_clipboard::putText(polished.text);
    co_return true;
}
