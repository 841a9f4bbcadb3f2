#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace platform {

// The whole of the file at `path` when it is a regular file of at most `maxBytes` bytes;
// nothing otherwise (missing, unreadable, a folder, a FIFO, a socket, a device, too large).
// Links are followed, as icon themes and application folders are full of them, but what they
// lead to must be a regular file. For files that other programs or the user name to Parlio (a
// desktop entry, its icon, an icon theme): opening a FIFO would wait for a writer for good,
// and a device or a huge file would be read without end; the file is opened without waiting,
// its kind and size checked before any byte is read, and no more than `maxBytes` are read
// even when it grows meanwhile.
std::optional<QByteArray> readRegularFile(const QString &path, qint64 maxBytes);

} // namespace platform
