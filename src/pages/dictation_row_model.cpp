/*
 * Turns one stored dictation into the row's properties and actions. Setting the store or the id,
 * and every store change, makes refresh look the record up again by id and rebuild the face. The
 * copied mark, the recovery state and the playing flag are kept beside the face, each with its own
 * signal. The shared player is watched so that playing is re-emitted only when it flips for this
 * record.
 */
#include "pages/dictation_row_model.h"

#include "pages/history_clipboard.h"
#include "pages/player.h"
#include "pages/recovery.h"
#include "platform/reset_registry.h"
#include "store/store.h"

#include <QCoro/QCoroTask>
#include <QTimer>
#include <QUuid>

namespace {

constexpr std::chrono::milliseconds productCopiedDelay{1200};
// Shared by every row; tests shorten it and the reset registry puts the product value back.
std::chrono::milliseconds copiedDelay = productCopiedDelay;

} // namespace

DictationRowModel::DictationRowModel(QObject *parent)
    : QObject(parent)
{
    // The player signals for any record; comparing with playing_ keeps this row silent unless its
    // own state flipped.
    connect(&Player::shared(), &Player::playingChanged, this, [this] {
        const bool now = playing();
        if (now != playing_) {
            playing_ = now;
            Q_EMIT playingChanged();
        }
    });
}

void DictationRowModel::setCopiedDelayForTesting(std::chrono::milliseconds delay)
{
    copiedDelay = delay;
    platform::resets::record(&copiedDelay, [] { copiedDelay = productCopiedDelay; });
}

void DictationRowModel::setStore(Store *store)
{
    if (store_ == store)
        return;
    // Otherwise the old store's changes would keep refreshing this row.
    if (store_)
        store_->disconnect(this);
    store_ = store;
    if (store_) {
        connect(store_, &Store::itemsChanged, this, &DictationRowModel::refresh);
        connect(store_, &Store::audioFilesChanged, this, &DictationRowModel::refresh);
    }
    refresh();
    Q_EMIT storeChanged();
}

void DictationRowModel::setDictationId(const QString &id)
{
    if (id_ == id)
        return;
    id_ = id;
    refresh();
    Q_EMIT dictationIdChanged();
}

void DictationRowModel::refresh()
{
    record_.reset();
    // A text that is not a valid UUID parses to null and no record is sought, so found reads false
    // and the face is the empty default.
    const QUuid id = QUuid::fromString(id_);
    if (store_ && !id.isNull()) {
        for (const Dictation &d : store_->items()) {
            if (d.id == id) {
                record_ = d;
                break;
            }
        }
    }
    // record_ is only ever set while store_ is, so store_ is not null in this branch.
    face_
        = record_ ? DictationRowFace::of(*record_, store_->audioFiles(), store_->now()) : DictationRowFace{};
    playing_ = playing();
    Q_EMIT faceChanged();
    Q_EMIT playingChanged();
}

QString DictationRowModel::message() const
{
    if (!face_.failed)
        return {};
    // A failed recovery replaces the record's own failure line until the next recovery starts and
    // clears the mark.
    return recoverFailed_ ? QStringLiteral("Récupération impossible pour l'instant.") : face_.message;
}

QString DictationRowModel::recoverLabel() const
{
    if (recovering_)
        return QStringLiteral("Récupération…");
    return recoverFailed_ ? QStringLiteral("Réessayer") : QStringLiteral("Récupérer");
}

bool DictationRowModel::playing() const
{
    return record_ && Player::shared().playing() == record_->id;
}

void DictationRowModel::copy()
{
    if (!record_ || !face_.canCopy)
        return;
    history_clipboard::putText(record_->text);
    if (!copied_) {
        copied_ = true;
        Q_EMIT copiedChanged();
    }
    // Each click schedules its own end and the first to fire clears the mark: after clicks at 0 s
    // and 1 s, the mark ends at 1.2 s, only 0.2 s after the second.
    QTimer::singleShot(copiedDelay, this, [this] {
        if (!copied_)
            return;
        copied_ = false;
        Q_EMIT copiedChanged();
    });
}

void DictationRowModel::remove()
{
    if (!record_ || !store_)
        return;
    // Its recording is about to be deleted: nothing keeps playing a file that is gone.
    if (playing())
        Player::shared().stop();
    store_->remove(record_->id);
}

void DictationRowModel::togglePlay()
{
    if (!record_)
        return;
    const bool wasPlaying = playing();
    Player::shared().toggle(*record_);
    // Offered, yet it did not open: the recording is not on disk (gone with its folder, or
    // removed by hand). The store looks at its folder again, so that this row and every other
    // offer only what is there, rather than a button that plays nothing.
    if (!wasPlaying && !playing() && record_->audio && store_)
        store_->lookAgainAtRecordings();
}

void DictationRowModel::recover()
{
    // A recovery already under way is not started a second time.
    if (!record_ || !store_ || recovering_)
        return;
    setRecoveryState(true, false);
    // The row shows recovering until the task answers; a false answer sets the failed mark, which
    // also turns the label into "Réessayer".
    QCoro::connect(
        Recovery::recover(*record_, store_), this, [this](bool ok) { setRecoveryState(false, !ok); });
}

void DictationRowModel::setRecoveryState(bool recovering, bool failed)
{
    recovering_ = recovering;
    recoverFailed_ = failed;
    Q_EMIT recoveryChanged();
    Q_EMIT faceChanged(); // the message depends on the failed mark
}
