#pragma once

#include "store/save_trouble.h"

#include <QObject>
#include <QString>

#include <functional>

namespace store {

// The side of SaveTrouble that every owner of files kept in memory shares (src/store/README.md
// lists them). The owner tells the outcome of each write of its files here. A failure enters
// SaveTrouble's failing set (the hub's notice; a file's first failure said in the log in the
// owner's words), and the owner is asked to write its failing files again a little later
// (SaveTrouble::retryMs(), from what it holds then, every change since included) and once more
// at the quit (SaveTrouble::lastChance()), until each is written. A success takes the file out
// of the set. Main thread; it lives as long as its owner, its parent.
class WriteRetries : public QObject {
    Q_OBJECT

public:
    struct Writes {
        // Writes again each of the owner's files that failing() names, in the background or
        // not: the outcome comes back through report() either way.
        std::function<void()> later;
        // The same here and now, each outcome reported before it returns: the quit's last try.
        std::function<void()> now;
    };

    WriteRetries(Writes writes, QObject *owner);

    // A write of `path` finished. `kept` says, for the log's first failure of the file, what
    // stays in memory ("réglages non enregistrés, gardés en mémoire").
    void report(const QString &path, bool written, const QString &kept,
        SaveTrouble::Kind kind = SaveTrouble::Kind::Changes);
    // The last write of `path` failed: what it should hold is in memory only.
    static bool failing(const QString &path);
    // `path` is not to be written any more (what it held went): it leaves the failing set.
    static void drop(const QString &path);

private Q_SLOTS:
    void lastChance();

private:
    void retry();

    Writes writes_;
    bool retryPending_ = false;
};

} // namespace store
