#pragma once

#include "platform/outcome.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <stop_token>

namespace audio::local {

// No whisper.cpp model file is larger (large-v3 in f16 is about 3.1 GB).
inline constexpr qint64 largestModelBytes = qint64{4} * 1024 * 1024 * 1024;

// Why a model download ended without a verified file.
struct DownloadFailure {
    QString message;
    bool cancelled = false;
};

// What the hub says of a model file before sending it: its SHA-256 (lower-case hex) and size.
struct HubAnnouncement {
    QByteArray sha256;
    qint64 size = 0;
};

// Reads the announcement from the headers of the hub's answer to a HEAD request (not
// redirected): "X-Linked-ETag" / "X-Linked-Size" of a file kept in large-file storage, else an
// "ETag" that is a SHA-256 and the answer's own Content-Length. None when either is missing.
std::optional<HubAnnouncement> announcementFrom(const QByteArray &linkedEtag, const QByteArray &linkedSize,
    const QByteArray &etag, const QByteArray &contentLength);

// Downloads the model at `url` into `target`: asks the hub for the file's size and SHA-256,
// writes "<target>.part" (resuming a partial one with a Range request), and renames it to
// `target` only when its size and SHA-256 match the announcement. A mismatched hash deletes the
// partial file; a short one is kept for the next attempt. `progress` gets the fraction of the
// file received, 0…1, and the file's announced size in bytes, on the calling thread. A failure
// names its cause: no connection, the hub's refusal, too little room on the disk, a file that
// does not match its announcement. A stop request aborts the transfer and the
// outcome is a cancelled failure. Only HTTPS addresses (or loopback ones) are fetched. A hub
// that announces more than `largestSize` bytes is refused, and one that sends more than it
// announced is cut off as soon as it does.
QCoro::Task<platform::Outcome<qint64, DownloadFailure>> downloadModel(QUrl url, QString target,
    std::function<void(double, qint64)> progress, std::stop_token stop,
    qint64 largestSize = largestModelBytes);

} // namespace audio::local
