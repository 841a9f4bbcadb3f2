#include "platform/private_file.h"

#include "platform/clock.h"
#include "platform/held_roots.h"
#include "platform/own_folder.h"
#include "platform/reset_registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

bool writeAll(int fd, const QByteArray &data)
{
    const char *next = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, next, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        next += written;
        left -= written;
    }
    return true;
}

// A temporary is locked for as long as it is written, so that another Parlio process sweeping
// the leftovers of killed writes beside the same file (a console check started while the
// application runs, two screen generators side by side) leaves it alone.
constexpr int temporaryTries = 3;

// What follows a file's name in its temporary's, before six random letters or digits. A plain
// dot and six characters would also fit a name such as "history.json.backup" that the user
// keeps beside Parlio's files in a folder of their own: only names with this word are Parlio's.
constexpr char temporaryInfix[] = ".parlio-";

// Where the file system refuses locks (a network home without a lock service), a temporary is
// written unlocked, and a sweep can tell one being written only by its age: one changed this
// recently is left alone. A write takes far less; a killed write's leftover waits for a later
// sweep.
constexpr qint64 youngTemporaryMs = 10 * 60 * 1000;

// The refusal tests put in the place of a file system's (refuseLocksForTests).
struct LockRefusal {
    std::mutex mutex;
    int error = 0;
    std::function<void(const QString &)> whileRefused;
};

LockRefusal &lockRefusal()
{
    static LockRefusal refusal;
    return refusal;
}

// flock on `fd`; errno tells why when it fails. `written`: the temporary at that path is
// being written (else swept).
int lockTemporary(int fd, int operation, const QByteArray &written = {})
{
    int refused = 0;
    std::function<void(const QString &)> whileRefused;
    {
        LockRefusal &refusal = lockRefusal();
        const std::lock_guard lock(refusal.mutex);
        refused = refusal.error;
        whileRefused = refusal.whileRefused;
    }
    if (refused != 0) {
        if (whileRefused && !written.isEmpty())
            whileRefused(QFile::decodeName(written));
        errno = refused;
        return -1;
    }
    int result = 0;
    do {
        result = ::flock(fd, operation);
    } while (result != 0 && errno == EINTR);
    return result;
}

// A new temporary beside `target`, created 0600 and locked where the file system takes locks;
// -1 when none can be made. One a sweep removed between its creation and its lock is made
// again.
int lockedTemporary(const QByteArray &target, QByteArray &temporary)
{
    for (int attempt = 0; attempt < temporaryTries; ++attempt) {
        temporary = target + temporaryInfix + "XXXXXX";
        // mkostemp creates the file with O_EXCL and mode 0600, whatever the umask.
        const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
        if (fd < 0)
            return -1;
        // A lock refused (ENOLCK, EOPNOTSUPP, ENOSYS…) must not cost the save: the temporary
        // is written unlocked, young enough for every sweep to leave it.
        if (lockTemporary(fd, LOCK_EX, temporary) != 0)
            return fd;
        struct stat info { };
        if (::fstat(fd, &info) != 0 || info.st_nlink > 0)
            return fd;
        // Swept before it was locked: its name is gone already.
        ::close(fd);
    }
    return -1;
}

// Whether the folder `path` lies in is itself a symbolic link: its files are elsewhere. The
// name a held folder is handed out by reaches that very folder.
bool folderIsALink(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (held_roots::isHandedOutName(folder))
        return false;
    struct stat info { };
    return ::lstat(QFile::encodeName(folder).constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

// `path` through the held data, settings or state folder when it lies in one.
QByteArray nativeReached(const QString &path)
{
    return QFile::encodeName(held_roots::reached(path));
}

} // namespace

bool writePrivateFile(const QString &path, const QByteArray &data)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return false;
    const QString reached = held_roots::reached(path);
    if (folderIsALink(reached))
        return false;
    const QByteArray target = QFile::encodeName(reached);
    QByteArray temporary;
    const int fd = lockedTemporary(target, temporary);
    if (fd < 0)
        return false;
    // Renamed while still open, so still locked where locks are taken: a sweep never meets it
    // unlocked by its name.
    const bool written = ::fchmod(fd, 0600) == 0 && writeAll(fd, data) && ::fsync(fd) == 0;
    const bool renamed = written && ::rename(temporary.constData(), target.constData()) == 0;
    if (!renamed)
        ::unlink(temporary.constData());
    const bool closed = ::close(fd) == 0;
    return renamed && closed;
}

bool overwritePrivateFile(const QString &path, const QByteArray &data)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return false;
    const QByteArray target = nativeReached(path);
    struct stat info { };
    if (::lstat(target.constData(), &info) == 0 && S_ISLNK(info.st_mode))
        ::unlink(target.constData());
    const int fd = openPrivateForWriting(path, false);
    if (fd < 0)
        return false;
    const bool written = writeAll(fd, data);
    return ::close(fd) == 0 && written;
}

int openPrivateForWriting(const QString &path, bool append)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return -1;
    const QByteArray target = nativeReached(path);
    const int fd = ::open(target.constData(),
        O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (append ? O_APPEND : O_TRUNC), 0600);
    if (fd < 0)
        return -1;
    struct stat info { };
    // Only a plain file of this user; the umask may have taken the owner's rights too.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::getuid()
        || ((info.st_mode & 07777) != 0600 && ::fchmod(fd, 0600) != 0)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

FreshPrivateFile::FreshPrivateFile(const QString &path)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return;
    path_ = nativeReached(path);
    struct stat info { };
    if (::lstat(path_.constData(), &info) == 0 && !S_ISDIR(info.st_mode))
        ::unlink(path_.constData());
    fd_ = ::open(path_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd_ >= 0 && ::fchmod(fd_, 0600) != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

FreshPrivateFile::~FreshPrivateFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

QByteArray FreshPrivateFile::url() const
{
    if (fd_ < 0)
        return {};
    // Opening the descriptor's /proc name opens the very file created here, even if something
    // else was put at its name since.
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd_);
    if (::access(self.constData(), F_OK) == 0)
        return "file:" + self;
    return "file:" + path_;
}

void tightenPrivateFile(const QString &path)
{
    const QByteArray native = nativeReached(path);
    struct stat info { };
    if (::lstat(native.constData(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::getuid())
        return;
    if ((info.st_mode & 0077) != 0)
        ::chmod(native.constData(), info.st_mode & 0700);
}

QString temporarySuffixPattern()
{
    return QRegularExpression::escape(QLatin1String(temporaryInfix)) + QStringLiteral("[A-Za-z0-9]{6}");
}

void removeLeftoverTemporaries(const QString &path)
{
    const QFileInfo target(path);
    const QRegularExpression temporary(QStringLiteral("^") + QRegularExpression::escape(target.fileName())
        + temporarySuffixPattern() + u'$');
    // Through the open folder: a folder linked elsewhere is not looked into.
    const std::optional<OwnFolder> folder = OwnFolder::open(target.absolutePath());
    if (!folder)
        return;
    const QDateTime now = Clock::system().now();
    for (const OwnFolder::Entry &entry : folder->entries()) {
        if (entry.kind != OwnFolder::Kind::File || !entry.ours || !temporary.match(entry.name).hasMatch())
            continue;
        // Young: perhaps written right now by a process whose lock was refused.
        if (!entry.modified.isValid() || entry.modified.msecsTo(now) < youngTemporaryMs)
            continue;
        const QByteArray name = QFile::encodeName(entry.name);
        const int fd = ::openat(folder->descriptor(), name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        // Locked: another process is writing it right now. A lock refused here tells nothing,
        // and a temporary that old is no write under way.
        if (lockTemporary(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK)
            folder->remove(entry.name);
        ::close(fd);
    }
}

void refuseLocksForTests(int error, std::function<void(const QString &temporary)> whileRefused)
{
    LockRefusal &refusal = lockRefusal();
    {
        const std::lock_guard lock(refusal.mutex);
        refusal.error = error;
        refusal.whileRefused = std::move(whileRefused);
    }
    resets::record(&refusal, [] {
        LockRefusal &undone = lockRefusal();
        const std::lock_guard lock(undone.mutex);
        undone.error = 0;
        undone.whileRefused = {};
    });
}

} // namespace platform
