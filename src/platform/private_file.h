#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace platform {

// Replaces `path` whole with `data`, readable and writable by this user only (0600) from
// its first byte: the bytes go to a fresh temporary file in the same folder, created with
// that mode, flushed to disk, then renamed over the old file. On failure the old file is
// left as it was and no temporary file remains.
// A symbolic link at `path` is replaced, never written through, and a folder that is itself
// a link is not written in. A relative or empty path fails: it would land wherever the
// program happens to run. Here and below, a path in the data, settings or state folder, by
// whichever of its paths, reaches the folder held since it was judged (folders.h).
bool writePrivateFile(const QString &path, const QByteArray &data);

// Writes `data` over `path` in place, 0600, without a temporary file and without waiting for
// the disk: for a small marker whose presence is what counts. A link at `path` is replaced,
// never followed.
bool overwritePrivateFile(const QString &path, const QByteArray &data);

// Opens `path` for writing, 0600 from its creation whatever the umask: a missing file is
// created; an existing file of this user is truncated, or appended to with `append`. A link
// at `path` fails rather than being followed. The descriptor (close-on-exec) or -1.
int openPrivateForWriting(const QString &path, bool append);

// A fresh, empty file of this user alone (0600 from its creation) for a writer that opens
// files by name, such as FFmpeg: whatever stood at `path` (a file, a link) is removed first,
// never followed, and url() names the created file itself (through /proc/self/fd), so the
// writer opens exactly that file. Keep the object until the writer has opened the file.
class FreshPrivateFile {
public:
    explicit FreshPrivateFile(const QString &path);
    ~FreshPrivateFile();
    FreshPrivateFile(const FreshPrivateFile &) = delete;
    FreshPrivateFile &operator=(const FreshPrivateFile &) = delete;

    bool ok() const { return fd_ >= 0; }
    // "file:" and a name of the created file; empty when it could not be created.
    QByteArray url() const;

private:
    QByteArray path_;
    int fd_ = -1;
};

// Makes an existing file of this user readable and writable by this user only (a file written
// before private writing, or copied in with looser modes). Links and others' files are left.
void tightenPrivateFile(const QString &path);

// Removes the temporary files writePrivateFile leaves for `path` when the process dies between
// creating one and renaming it ("<name>.parlio-XXXXXX" beside it). Call before any write of this run.
// A temporary another process may be writing is left alone: one it holds locked, and, since
// a file system may refuse locks (a write then goes on unlocked), one changed in the last ten
// minutes.
void removeLeftoverTemporaries(const QString &path);

// A regular expression for what follows a file's name in the name of one of its temporaries.
QString temporarySuffixPattern();

// Tests only: every lock taken on a temporary, by writePrivateFile or by the sweep above, fails
// with `error` as on a file system that takes no locks (ENOLCK, EOPNOTSUPP, ENOSYS…); 0 takes
// them again. `whileRefused`, when given, runs on the writing thread at each refused lock of a
// write, with the temporary's path, while that write is under way. Undone after each test.
void refuseLocksForTests(int error, std::function<void(const QString &temporary)> whileRefused = {});

} // namespace platform
