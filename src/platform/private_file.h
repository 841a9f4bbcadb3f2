#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// Replaces `path` whole with `data`, readable and writable by this user only (0600) from
// its first byte: the bytes go to a fresh temporary file in the same folder, created with
// that mode, flushed to disk, then renamed over the old file. On failure the old file is
// left as it was and no temporary file remains.
bool writePrivateFile(const QString &path, const QByteArray &data);

} // namespace platform
