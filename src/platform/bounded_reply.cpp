#include "platform/bounded_reply.h"

#include <QNetworkReply>

#include <algorithm>

namespace platform {

BoundedReply::BoundedReply(QNetworkReply &reply, qint64 maxBytes)
    : reply_(reply)
    , maxBytes_(maxBytes)
{
    // The network thread learns the read buffer's size only once the request has started,
    // which for a request with a body happens on a later turn of the event loop: a size set
    // before that never reaches it. The size is therefore set again at each moment by which
    // the request has surely started, the first of them before any byte of the answer can
    // have been read.
    QNetworkReply *const limited = &reply_;
    const auto limitReadBuffer = [limited] { limited->setReadBufferSize(readBufferBytes); };
    limitReadBuffer();
    QMetaObject::invokeMethod(limited, limitReadBuffer, Qt::QueuedConnection);
    QObject::connect(limited, &QNetworkReply::socketStartedConnecting, limited, limitReadBuffer);
    QObject::connect(limited, &QNetworkReply::requestSent, limited, limitReadBuffer);
    onHeaders_ = QObject::connect(limited, &QNetworkReply::metaDataChanged, limited, [this, limitReadBuffer] {
        limitReadBuffer();
        checkAnnouncedLength();
    });
    onData_ = QObject::connect(limited, &QNetworkReply::readyRead, limited, [this] { readAvailable(); });
}

BoundedReply::~BoundedReply()
{
    QObject::disconnect(onHeaders_);
    QObject::disconnect(onData_);
}

void BoundedReply::checkAnnouncedLength()
{
    if (tooLarge_)
        return;
    bool known = false;
    const qint64 announced = reply_.header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (known && announced > maxBytes_)
        giveUp();
}

bool BoundedReply::readAvailable()
{
    if (tooLarge_)
        return false;
    // One byte past the bound is enough to know the answer is too long. Asked for no more than
    // it holds, the reply does not set aside room for the whole bound at every piece.
    const qint64 room = maxBytes_ - received_ + 1;
    QByteArray piece = reply_.read(std::min(reply_.bytesAvailable(), room));
    if (piece.isEmpty())
        return false;
    received_ += piece.size();
    // Kept as received and joined once at the end: a body grown piece by piece would, on each
    // growth, hold its old and new copies at once.
    pieces_.append(std::move(piece));
    if (received_ > maxBytes_)
        giveUp();
    return true;
}

void BoundedReply::giveUp()
{
    tooLarge_ = true;
    pieces_.clear();
    // The abort may finish the reply at once, and whoever waits on it may go on from inside
    // this call: nothing here is touched afterwards.
    reply_.abort();
}

QByteArray BoundedReply::takeBody()
{
    // What the reply still holds is read within the same bound.
    while (reply_.isOpen() && reply_.bytesAvailable() > 0 && readAvailable()) { }
    if (tooLarge_)
        return {};
    if (pieces_.size() == 1) {
        received_ = 0;
        return pieces_.takeFirst();
    }
    QByteArray body;
    body.reserve(received_);
    for (const QByteArray &piece : std::as_const(pieces_))
        body += piece;
    pieces_.clear();
    received_ = 0;
    return body;
}

} // namespace platform
