#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

#include <memory>
#include <mutex>

namespace store {

// The recordings handed to Store::keepAudio that are not on disk yet. Each is held here, bytes
// and all, from the moment it is handed over until a write of it succeeds: a write that fails
// (a full disk, a folder the user closed, a folder deleted and not made again yet) is made again
// from memory, like the history that names it, at the stores' retries, when the data folder is
// taken up again, and at the quit. Its record going (deleted, purged) lets it go. Main thread;
// the writes report back there.
class WaitingRecordings : public QObject {
    Q_OBJECT

public:
    WaitingRecordings();
    ~WaitingRecordings() override;

    // The shared instance, made on first use (main thread).
    static WaitingRecordings &shared();

    // Writes `bytes` as the kept recording `name` in the audio folder of `supportDir`, on the
    // store's writer, and holds them until a write succeeds.
    void keep(const QString &supportDir, const QString &name, QByteArray bytes);
    // Hands every recording still held to the writer again.
    void writeAgain();
    // Writes every recording still held here and now, on this thread: the quit's last try,
    // once the writer has nothing under way.
    void writeNow();
    // The record naming `name` went: its recording is not written any more. The path it was
    // to be written at, or nothing when none was held.
    QString forget(const QString &name);
    // `name` is held and its last write failed: it is not on disk.
    bool failed(const QString &name) const;

Q_SIGNALS:
    // A write of the recording `name` at `path` finished, on the main thread.
    void written(const QString &name, const QString &path, bool replaced);

private:
    struct Held {
        QString supportDir;
        QByteArray bytes;
        // Which handing over of the recording the latest write is: a write of an earlier one
        // that ends after it was handed over again does not let it go.
        quint64 handedOver = 0;
        bool failed = false;
    };
    struct State {
        mutable std::mutex mutex;
        QHash<QString, Held> held;
        quint64 handedOver = 0;
    };

    void write(const QString &name, const Held &held);
    // A write of `name` handed over as `handedOver` finished: a success lets it go, unless it
    // was handed over again since.
    static void settle(State &state, const QString &name, quint64 handedOver, bool replaced);

    // Shared with the writes under way, which may end after this object.
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace store
