#pragma once

#include <QObject>
#include <QSet>

#include <chrono>
#include <functional>

class QNetworkReply;

// Qt's network thread takes a request's body through the main thread's event loop, a piece at
// a time: while this thread is busy, a request already sent waits for it. Work that would
// hold this thread for milliseconds just after a request that matters was sent can let the
// bodies under way go first.
class UploadHandover : public QObject {
    Q_OBJECT
public:
    static UploadHandover &shared();

    // Follows `reply` until its body has all gone out (or the exchange ended).
    void follow(QNetworkReply *reply);
    // How many bodies sent have not all gone out yet.
    int pending() const { return int(pending_.size()); }
    // Calls `then` on a later turn of the event loop once every body under way has gone out,
    // or after `limit`, whichever comes first; never once `context` is gone.
    void whenSent(QObject *context, std::chrono::milliseconds limit, std::function<void()> then);

Q_SIGNALS:
    void allSent();

private:
    void done(const QNetworkReply *reply);

    QSet<const QNetworkReply *> pending_;
};
