#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

// One Parlio per user on a machine. The first start holds a lock (flock) on a file of Parlio's
// state folder, where only this user can write, for as long as it runs, and listens on a local
// socket in its scratch folder (0700: the runtime folder's, else its own even when another user
// took the shared name in the temporary folder); the lock file names that socket. A later start
// finds the lock held, asks the first through that socket to show its main window and exits
// before it makes any window, key listener or sound watchdog of its own. No other user can take
// the lock, answer in the first's place or keep it from starting. A state folder deleted while
// the first runs takes its lock file with it: once a folder is taken up in its stead, the first
// makes the lock file there again, holds it and names its socket in it.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QObject *parent = nullptr);
    ~SingleInstance() override;
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    // `first`: this process is now the one instance. `another`: one runs already and was asked
    // to show its main window. `unguarded`: neither a lock nor a socket could be had (no
    // private folder, a file system that refuses locks and no socket); the guard cannot tell
    // and lets this process run.
    enum class Claim { first, another, unguarded };
    Claim claim();

    // Where this process listens when it is the first: "instance" in its scratch folder; empty
    // without one.
    static QString socketPath();

Q_SIGNALS:
    // A later start asked for the main window.
    void showRequested();

private:
    bool listen(const QString &path);
    void readRequest();
    void lockAgain();

    QLocalServer server_;
    int lock_ = -1; // the lock file, held while this process is the first
    bool running_ = false; // this process is the one instance, or runs unguarded
};
