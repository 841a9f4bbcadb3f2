#pragma once

#include <QObject>

namespace platform::folders {

// Told when a data, settings or state folder that was deleted while Parlio ran is replaced: a
// folder at its name (made by Parlio, made again by the user, or the one the user's own link
// leads to) was judged usable and is now held in the deleted one's stead. The deletion took
// every file of the folder, changed since or not, so whoever keeps a file of it in memory
// writes it there again.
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

Q_SIGNALS:
    // Emitted on whichever thread looked the deleted folder up (often a store's writer
    // thread), while other threads' lookups of the held folders wait for the outcome:
    // receivers connect with Qt::QueuedConnection and write from their own thread.
    void folderTakenUp(platform::folders::TakenUp::Root root);
};

} // namespace platform::folders
