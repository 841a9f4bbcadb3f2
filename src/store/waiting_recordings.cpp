/*
 * Keeps each handed-over recording in memory until a write of it succeeds. keep() stores the bytes
 * under the recording's name and hands a copy to the shared FileWriter, whose completion calls
 * settle() on the shared State and then posts written() to the application's thread. Each
 * hand-over takes a new number from a counter, so only the success of the latest hand-over erases
 * an entry, while any failure marks it. writeAgain() renumbers every held entry and hands it over
 * again, writeNow() writes all of them on the calling thread, and forget() drops an entry without
 * writing it.
 */
#include "store/waiting_recordings.h"

#include "store/file_writer.h"
#include "store/kept_audio.h"

#include "platform/shared_slot.h"

#include <QCoreApplication>
#include <QList>
#include <QPointer>

#include <utility>

namespace store {

namespace {

// Holds the single instance that shared() makes on its first call.
platform::SharedSlot<WaitingRecordings> waitingSlot;

QString pathOf(const QString &supportDir, const QString &name)
{
    // For example, supportDir "/d" and name "a" give "/d/audio/a".
    return supportDir + QStringLiteral("/audio/") + name;
}

// The audio folder is claimed again at every write: since the last one it may have been made
// again with its data folder, or still be closed.
bool writeHere(const QString &supportDir, const QString &path, const QByteArray &bytes)
{
    // An empty folder path means the folder could not be claimed: nothing is written and the write
    // counts as failed.
    return !kept_audio::folder(supportDir).isEmpty() && replaceFile(path, bytes);
}

} // namespace

WaitingRecordings::WaitingRecordings() = default;

WaitingRecordings::~WaitingRecordings() = default;

WaitingRecordings &WaitingRecordings::shared()
{
    return waitingSlot.get([] { return std::make_unique<WaitingRecordings>(); });
}

void WaitingRecordings::keep(const QString &supportDir, const QString &name, QByteArray bytes)
{
    // A copy taken under the lock, so the write is started without holding it.
    Held handed;
    {
        const std::lock_guard lock(state_->mutex);
        Held &held = state_->held[name];
        held.supportDir = supportDir;
        held.bytes = std::move(bytes);
        held.failed = false;
        // Two keeps of the same name get, say, 1 and then 2; if the write numbered 1 finishes
        // after the second keep, settle() leaves the entry in place.
        held.handedOver = ++state_->handedOver;
        handed = held;
    }
    write(name, handed);
}

void WaitingRecordings::writeAgain()
{
    QList<std::pair<QString, Held>> all;
    {
        const std::lock_guard lock(state_->mutex);
        for (auto it = state_->held.begin(); it != state_->held.end(); ++it) {
            // Renumbering means that a success from a write already under way no longer erases the
            // entry; only these new writes can.
            it->handedOver = ++state_->handedOver;
            all.append({it.key(), *it});
        }
    }
    for (const auto &[name, held] : std::as_const(all))
        write(name, held);
}

void WaitingRecordings::writeNow()
{
    QList<std::pair<QString, Held>> all;
    {
        const std::lock_guard lock(state_->mutex);
        for (auto it = state_->held.cbegin(); it != state_->held.cend(); ++it)
            all.append({it.key(), *it});
    }
    // Each file is written outside the lock; settle() takes the lock again for each recording.
    for (const auto &[name, held] : std::as_const(all)) {
        const QString path = pathOf(held.supportDir, name);
        const bool replaced = writeHere(held.supportDir, path, held.bytes);
        settle(*state_, name, held.handedOver, replaced);
        // Emitted directly on the calling thread, unlike the queued signal that write() sends.
        Q_EMIT written(name, path, replaced);
    }
}

void WaitingRecordings::write(const QString &name, const Held &held)
{
    const QString path = pathOf(held.supportDir, name);
    // Lets the queued emission be skipped when this object is gone by the time the write ends.
    const QPointer<WaitingRecordings> self(this);
    FileWriter::shared().replace(
        path,
        [supportDir = held.supportDir, bytes = held.bytes]() -> std::optional<QByteArray> {
            // Claimed again at every write, as writeHere() does.
            if (kept_audio::folder(supportDir).isEmpty())
                return std::nullopt;
            return bytes;
        },
        [state = state_, self, name, path, handedOver = held.handedOver](bool replaced) {
            settle(*state, name, handedOver, replaced);
            // The signal is posted to the application's thread; with no application instance, none
            // is sent.
            if (QCoreApplication *app = QCoreApplication::instance())
                QMetaObject::invokeMethod(
                    app,
                    [self, name, path, replaced] {
                        if (self)
                            Q_EMIT self->written(name, path, replaced);
                    },
                    Qt::QueuedConnection);
        });
}

void WaitingRecordings::settle(State &state, const QString &name, quint64 handedOver, bool replaced)
{
    const std::lock_guard lock(state.mutex);
    const auto found = state.held.find(name);
    if (found == state.held.end())
        return;
    // A failure marks the entry whichever hand-over it came from; a success erases it only when it
    // belongs to the latest hand-over.
    if (!replaced)
        found->failed = true;
    else if (found->handedOver == handedOver)
        state.held.erase(found);
}

QString WaitingRecordings::forget(const QString &name)
{
    const std::lock_guard lock(state_->mutex);
    const auto found = state_->held.find(name);
    if (found == state_->held.end())
        return {};
    // The path is built before the erase, because the entry's supportDir goes with it.
    const QString path = pathOf(found->supportDir, name);
    state_->held.erase(found);
    return path;
}

bool WaitingRecordings::failed(const QString &name) const
{
    const std::lock_guard lock(state_->mutex);
    const auto found = state_->held.constFind(name);
    // A name that is not held reports false.
    return found != state_->held.cend() && found->failed;
}

} // namespace store
