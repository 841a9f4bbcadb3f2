#include "audio/relay/relay_upload.h"

#include <algorithm>
#include <cstring>

RelayUpload::RelayUpload(QByteArray head, std::shared_ptr<QFile> file, qint64 fileSize, QByteArray tail)
    : head_(std::move(head))
    , file_(std::move(file))
    , fileSize_(fileSize)
    , tail_(std::move(tail))
{
}

qint64 RelayUpload::size() const
{
    return head_.size() + fileSize_ + tail_.size();
}

qint64 RelayUpload::readData(char *data, qint64 maxSize)
{
    qint64 at = pos();
    qint64 done = 0;
    // The form's head.
    if (at < head_.size() && done < maxSize) {
        const qint64 taken = std::min(maxSize - done, head_.size() - at);
        std::memcpy(data + done, head_.constData() + at, size_t(taken));
        done += taken;
        at += taken;
    }
    // The file's bytes, read where this read stands: another attempt may have moved the file.
    const qint64 fileEnd = head_.size() + fileSize_;
    if (at >= head_.size() && at < fileEnd && done < maxSize) {
        const qint64 wanted = std::min(maxSize - done, fileEnd - at);
        if (!file_->seek(at - head_.size()))
            return -1;
        const qint64 read = file_->read(data + done, wanted);
        // A file that shrank or failed under the upload: the request cannot be completed
        // with the length it announced.
        if (read <= 0)
            return -1;
        done += read;
        at += read;
        if (read < wanted)
            return done;
    }
    // The closing boundary.
    if (at >= fileEnd && at < size() && done < maxSize) {
        const qint64 taken = std::min(maxSize - done, size() - at);
        std::memcpy(data + done, tail_.constData() + (at - fileEnd), size_t(taken));
        done += taken;
    }
    return done;
}

qint64 RelayUpload::writeData(const char *, qint64)
{
    return -1;
}
