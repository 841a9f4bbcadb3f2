#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

// One Parlio per user session. The first start listens on a local socket in the private
// scratch folder (0700, so only this user reaches it); a later start finds it, asks the
// first to show its main window and exits before it makes any window, key listener or
// sound watchdog of its own.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QObject *parent = nullptr);

    // `first`: this process is now the one instance. `another`: one answered and was asked
    // to show its main window. `unguarded`: no private folder or socket could be had; the
    // guard cannot tell and lets this process run.
    enum class Claim { first, another, unguarded };
    Claim claim();

    // The socket's path; empty without a private folder.
    static QString socketPath();

Q_SIGNALS:
    // A later start asked for the main window.
    void showRequested();

private:
    void readRequest();

    QLocalServer server_;
};
