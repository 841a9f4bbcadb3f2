#pragma once

#include <QByteArray>
#include <QFile>
#include <QIODevice>

#include <memory>

// The multipart body of an audio request read as it goes out: the form's fields, then the
// audio file's bytes straight from the file, then the closing boundary. A meeting track of
// tens of megabytes is never held in memory (once as read, once inside the form), and the
// bytes sent are exactly those the whole form in memory would hold.
//
// Random access, so the network layer can send it again from the start; the file is shared
// by the attempts of one request (a renewed token sends the body a second time) and read
// from wherever each read asks.
class RelayUpload final : public QIODevice {
public:
    // `head` and `tail` surround the file's `fileSize` bytes; the file is open for reading.
    RelayUpload(QByteArray head, std::shared_ptr<QFile> file, qint64 fileSize, QByteArray tail);

    bool isSequential() const override { return false; }
    qint64 size() const override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 maxSize) override;

private:
    const QByteArray head_;
    const std::shared_ptr<QFile> file_;
    const qint64 fileSize_;
    const QByteArray tail_;
};
