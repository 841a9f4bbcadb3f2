#include "platform/held_folder.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int heldFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// A few tries: each lost race means a sweep took the new folder before it was held.
constexpr int heldFolderTries = 5;

// Whether the folder open at `fd` is this user's and still stands under `parent` as `name`:
// a sweep that took it before it was held removed it (no links left) or another took its
// name.
bool stillStands(int parent, const QByteArray &name, int fd)
{
    struct stat opened { };
    struct stat named { };
    return ::fstat(fd, &opened) == 0 && opened.st_nlink > 0 && opened.st_uid == ::getuid()
        && ::fstatat(parent, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0
        && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

QByteArray randomHeldSuffix()
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray suffix(6, 'X');
    for (char &c : suffix)
        c = letters[QRandomGenerator::system()->bounded(int(sizeof letters - 1))];
    return suffix;
}

} // namespace

HeldFolder::HeldFolder(OwnFolder parent, QString name, QString path, int fd)
    : parent_(std::move(parent))
    , name_(std::move(name))
    , path_(std::move(path))
    , fd_(fd)
{
}

std::unique_ptr<HeldFolder> HeldFolder::make(const QString &parent, const QString &prefix)
{
    std::optional<OwnFolder> folder = OwnFolder::openShared(parent);
    if (!folder || prefix.contains(u'/'))
        return nullptr;
    for (int attempt = 0; attempt < heldFolderTries; ++attempt) {
        // Made inside the open parent: a link put at the parent's name meanwhile is not
        // followed.
        const QByteArray name = QFile::encodeName(prefix) + randomHeldSuffix();
        if (::mkdirat(folder->descriptor(), name.constData(), 0700) != 0) {
            if (errno == EEXIST)
                continue;
            return nullptr;
        }
        const int fd = ::openat(folder->descriptor(), name.constData(), heldFolderFlags);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && stillStands(folder->descriptor(), name, fd)) {
            // mkdirat's mode passed through the umask.
            ::fchmod(fd, 0700);
            const QString held = QFile::decodeName(name);
            return std::unique_ptr<HeldFolder>(
                new HeldFolder(std::move(*folder), held, parent + u'/' + held, fd));
        }
        // A sweep holds it or took it: it removes it, and this run makes another.
        ::close(fd);
    }
    return nullptr;
}

HeldFolder::~HeldFolder()
{
    parent_.remove(name_);
    ::close(fd_);
}

int sweepAbandonedFolders(const QString &parent, const QString &prefix)
{
    const std::optional<OwnFolder> folder = OwnFolder::openShared(parent);
    if (!folder)
        return 0;
    const QRegularExpression named(
        QStringLiteral("^") + QRegularExpression::escape(prefix) + QStringLiteral("[A-Za-z0-9]{6}$"));
    int removed = 0;
    for (const OwnFolder::Entry &entry : folder->entries()) {
        if (entry.kind != OwnFolder::Kind::Folder || !entry.ours || !named.match(entry.name).hasMatch())
            continue;
        const QByteArray name = QFile::encodeName(entry.name);
        const int fd = ::openat(folder->descriptor(), name.constData(), heldFolderFlags);
        if (fd < 0)
            continue;
        // Held: a running program writes in it. Taken here, no one can hold it until it is
        // gone; the lock goes with the descriptor.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && stillStands(folder->descriptor(), name, fd)
            && folder->remove(entry.name))
            ++removed;
        ::close(fd);
    }
    return removed;
}

} // namespace platform
