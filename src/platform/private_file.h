#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// Replaces `path` whole with `data`, readable and writable by this user only (0600) from
// its first byte: the bytes go to a fresh temporary file in the same folder, created with
// that mode, flushed to disk, then renamed over the old file. On failure the old file is
// left as it was and no temporary file remains.
// A symbolic link at `path` is replaced, never written through.
bool writePrivateFile(const QString &path, const QByteArray &data);

// Makes an existing file of this user readable and writable by this user only (a file written
// before private writing, or copied in with looser modes). Links and others' files are left.
void tightenPrivateFile(const QString &path);

// Removes the temporary files writePrivateFile leaves for `path` when the process dies between
// creating one and renaming it ("<name>.XXXXXX" beside it). Call before any write of this run.
void removeLeftoverTemporaries(const QString &path);

} // namespace platform
