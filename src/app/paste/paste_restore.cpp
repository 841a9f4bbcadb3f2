#include "app/paste/paste_restore.h"

#include "app/app_log.h"
#include "app/paste/clipboard_watch.h"
#include "app/paste/paste_provider.h"
#include "platform/shared_slot.h"
#include "platform/timeline.h"

#include <QPointer>

#include <algorithm>

namespace {

platform::SharedSlot<PasteRestore> pasteRestoreSlot;

} // namespace

PasteRestore::PasteRestore(platform::Timeline &timeline)
    : timeline_(timeline)
{
}

PasteRestore::~PasteRestore() = default;

PasteRestore &PasteRestore::shared()
{
    return pasteRestoreSlot.get([] { return std::make_unique<PasteRestore>(platform::Timeline::shared()); });
}

void PasteRestore::install(std::unique_ptr<PasteRestore> restore)
{
    pasteRestoreSlot.install(std::move(restore));
}

bool PasteRestore::waiting() const
{
    return pending_ && !pending_->settled;
}

bool PasteRestore::holdingOurItem() const
{
    return waiting() && ClipboardWatch::shared().changeCount() == pending_->ownCount;
}

PasteRestore::Original PasteRestore::userContents() const
{
    if (holdingOurItem())
        return pending_->original;
    ClipboardWatch &watch = ClipboardWatch::shared();
    const bool wasUserCopy = watch.userCount() >= 0 && watch.userCount() == watch.changeCount();
    return {clipboard_snapshot::take(watch), wasUserCopy};
}

void PasteRestore::paste(const QString &text, const std::function<void()> &pressPaste)
{
    ClipboardWatch &watch = ClipboardWatch::shared();
    watch.poll();
    auto pending = std::make_shared<Pending>();
    // A paste that starts while an earlier one waits keeps that one's originals, and the
    // earlier restore is given up.
    pending->original = userContents();
    if (holdingOurItem())
        pending_->settled = true;

    auto *provider = new PasteProvider(text);
    std::weak_ptr<Pending> weak = pending;
    // The item stays on the clipboard after this object is gone (replaced, or at the run's
    // end, when a clipboard manager takes the contents over), and the timeline's waiting
    // checks keep its state alive meanwhile: a read then must not reach this object.
    provider->setOnRead([self = QPointer<PasteRestore>(this), weak] {
        const std::shared_ptr<Pending> p = weak.lock();
        if (self && p)
            self->onRead(p);
    });
    pending->ownCount = watch.write(provider);
    watch.setCount(pending->ownCount);
    pending->startedMs = timeline_.nowMs();
    pending_ = pending;

    pressPaste();

    timeline_.after(lastCheck, this, [this, pending] {
        if (!pending->settled)
            settle(pending, pending->reads > 0);
    });
}

void PasteRestore::onRead(const std::shared_ptr<Pending> &pending)
{
    const int seen = ++pending->reads;
    const qint64 elapsed = timeline_.nowMs() - pending->startedMs;
    const auto delay = std::max(std::chrono::milliseconds(earliest.count() - elapsed), afterLastRead);
    timeline_.after(delay, this, [this, pending, seen] {
        // A later read scheduled its own check.
        if (pending->reads != seen || pending->settled)
            return;
        settle(pending, true);
    });
    if (pending == pending_)
        Q_EMIT textRead();
}

void PasteRestore::settle(const std::shared_ptr<Pending> &pending, bool restore)
{
    pending->settled = true;
    ClipboardWatch &watch = ClipboardWatch::shared();
    // Somebody else wrote to the clipboard since: theirs stays.
    const bool ours = watch.changeCount() == pending->ownCount;
    if (restore) {
        if (ours)
            clipboard_snapshot::restore(watch, pending->original.snapshot, pending->original.wasUserCopy);
        return;
    }
    Unread what = Unread::lost;
    if (!ours) {
        qCInfo(appLog).noquote() << QStringLiteral(
            "Parlio : rien n'a lu le texte collé, et le presse-papiers a été remplacé depuis");
    } else if (pending->original.snapshot.isEmpty()) {
        what = Unread::kept;
        qCInfo(appLog).noquote() << QStringLiteral(
            "Parlio : rien n'a lu le texte collé, il reste dans le presse-papiers");
    } else {
        what = Unread::keptOverUsers;
        qCInfo(appLog).noquote() << QStringLiteral(
            "Parlio : rien n'a lu le texte collé, il reste dans le presse-papiers à la place de son "
            "contenu d'avant");
    }
    // An earlier paste's text, replaced by a later one, is no longer the user's concern.
    if (pending == pending_)
        Q_EMIT nobodyRead(what);
}
