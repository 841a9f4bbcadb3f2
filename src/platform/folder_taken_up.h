#pragma once

#include <QObject>

#include <atomic>
#include <functional>

namespace platform::folders {

// Told when a data, settings or state folder that was deleted while Parlio ran is replaced: a
// folder at its name (made by Parlio, made again by the user, or the one the user's own link
// leads to) was judged usable and is now held in the deleted one's stead. The deletion took
// every file of the folder, changed since or not, so whoever keeps a file of it in memory
// writes it there again.
//
// Told too when such a folder is found deleted and what stands at its name cannot be held at
// once (a file there, another user's folder): the files memory holds for it are then on disk
// nowhere, changed or not. Their owners write them all the same: the writes fail, wait in
// memory for their retries like any other (the hub's notice says so), and what never lands is
// named at the quit.
class TakenUp : public QObject {
    Q_OBJECT

public:
    // The user's folders whose place the user chooses.
    enum class Root {
        Data, // history, statistics, recordings, session, meetings
        Settings,
        State, // the single-instance lock, the marker of a muted output
    };
    Q_ENUM(Root)

    static TakenUp &shared();

    // Runs `writeAll` on `context`'s thread, from its event loop, each time the files of `root`
    // must be written again whatever their state: the folder was taken up, or is gone with
    // none in its stead. For the owners of those files.
    static void followFilesOf(Root root, QObject *context, std::function<void()> writeAll);

    // Said by the folders' judge, on whichever thread looked the deleted folder up.
    void tellTakenUp(Root root);
    void tellGone(Root root);

    // How many take-ups and losses were told so far: the quit delivers each to its receivers
    // before it ends, and knows from this whether a round of its own told one more.
    quint64 toldSoFar() const { return told_.load(); }

Q_SIGNALS:
    // Emitted on whichever thread looked the deleted folder up (often a store's writer
    // thread), while other threads' lookups of the held folders wait for the outcome:
    // receivers connect with Qt::QueuedConnection and write from their own thread.
    void folderTakenUp(platform::folders::TakenUp::Root root);
    // The same thread and connection, when the deleted folder's place was refused at its first
    // judge since.
    void folderGone(platform::folders::TakenUp::Root root);

private:
    std::atomic<quint64> told_ = 0;
};

} // namespace platform::folders
