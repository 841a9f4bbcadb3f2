#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QMetaObject>
#include <QtGlobal>

class QNetworkReply;

namespace platform {

// Reads the body of a network reply as it arrives, and gives the reply up as soon as its
// answer says it is longer than `maxBytes` or turns out to be: a peer that sends without end,
// with or without a length, costs no more memory than the bound.
//
// The network layer reads a reply on a thread of its own and, left alone, queues everything
// it receives for the main thread, faster than that thread can look at it; the reply's read
// buffer is therefore kept small, so that the network layer waits for each piece to be taken
// here before it reads the next one.
//
// Made right after the request is sent, before control returns to the event loop, and kept
// until the reply has finished. The reply must outlive it. Main thread only.
class BoundedReply {
public:
    BoundedReply(QNetworkReply &reply, qint64 maxBytes);
    ~BoundedReply();
    BoundedReply(const BoundedReply &) = delete;
    BoundedReply &operator=(const BoundedReply &) = delete;

    // True once the reply was given up for its length (it then ends with
    // QNetworkReply::OperationCanceledError).
    bool tooLarge() const { return tooLarge_; }
    // The body, once the reply has finished: what was read plus what is still buffered. Empty
    // when the answer was too large.
    QByteArray takeBody();

    // The most the network layer holds for this reply beyond what was taken.
    static constexpr qint64 readBufferBytes = 64 * 1024;

private:
    // Takes what the reply holds; false when it held nothing.
    bool readAvailable();
    void checkAnnouncedLength();
    void giveUp();

    QNetworkReply &reply_;
    qint64 maxBytes_;
    QByteArrayList pieces_;
    qint64 received_ = 0;
    bool tooLarge_ = false;
    QMetaObject::Connection onHeaders_;
    QMetaObject::Connection onData_;
};

} // namespace platform
