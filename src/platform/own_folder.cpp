#include "platform/own_folder.h"

#include "platform/held_roots.h"

#include <QFile>

#include <cerrno>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

std::optional<struct stat> lookAtEntry(int folder, const QByteArray &name)
{
    struct stat info { };
    if (::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return info;
}

OwnFolder::Kind entryKindOf(mode_t mode)
{
    if (S_ISLNK(mode))
        return OwnFolder::Kind::Link;
    if (S_ISDIR(mode))
        return OwnFolder::Kind::Folder;
    if (S_ISREG(mode))
        return OwnFolder::Kind::File;
    return OwnFolder::Kind::Other;
}

QDateTime modifiedAt(const struct stat &info)
{
    return QDateTime::fromMSecsSinceEpoch(
        qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000, Qt::UTC);
}

// Empties the folder open at `fd` (ours, checked by the caller), entry by entry.
bool emptyFolder(int fd);

bool removeEntryAt(int folder, const QByteArray &name)
{
    const std::optional<struct stat> info = lookAtEntry(folder, name);
    if (!info)
        return errno == ENOENT;
    if (info->st_uid != ::getuid())
        return false;
    if (!S_ISDIR(info->st_mode))
        return ::unlinkat(folder, name.constData(), 0) == 0 || errno == ENOENT;
    const int inner = ::openat(folder, name.constData(), folderFlags);
    if (inner < 0)
        return errno == ENOENT;
    // The folder opened must be the one looked at: a link swapped in fails O_NOFOLLOW.
    struct stat opened { };
    const bool same
        = ::fstat(inner, &opened) == 0 && opened.st_dev == info->st_dev && opened.st_ino == info->st_ino;
    const bool emptied = same && emptyFolder(inner);
    ::close(inner);
    return emptied && (::unlinkat(folder, name.constData(), AT_REMOVEDIR) == 0 || errno == ENOENT);
}

// The names in the folder open at `fd`, "." and ".." left out.
QList<QByteArray> entryNamesIn(int fd)
{
    QList<QByteArray> names;
    const int copy = ::dup(fd);
    if (copy < 0)
        return names;
    DIR *listing = ::fdopendir(copy);
    if (!listing) {
        ::close(copy);
        return names;
    }
    ::rewinddir(listing);
    while (const dirent *one = ::readdir(listing)) {
        const QByteArray name(one->d_name);
        if (name != "." && name != "..")
            names.append(name);
    }
    ::closedir(listing);
    return names;
}

bool emptyFolder(int fd)
{
    bool all = true;
    for (const QByteArray &name : entryNamesIn(fd))
        all = removeEntryAt(fd, name) && all;
    return all;
}

// Sets the mode of the entry `name` (a file or folder of ours, not a link) without following
// a link that may have been put in its place since it was looked at.
void narrowEntry(int folder, const QByteArray &name, mode_t wanted)
{
    const int path = ::openat(folder, name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (path < 0)
        return;
    struct stat info { };
    if (::fstat(path, &info) == 0 && !S_ISLNK(info.st_mode) && info.st_uid == ::getuid()
        && (info.st_mode & 07777) != wanted) {
        // A descriptor opened with O_PATH takes no fchmod; its /proc name reaches the very
        // file it was opened on.
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(path);
        ::chmod(self.constData(), wanted);
    }
    ::close(path);
}

// `fd` when it is open on a folder of this user's; otherwise closed, and -1.
int ownedFolderOrClose(int fd)
{
    if (fd < 0)
        return -1;
    struct stat info { };
    if (::fstat(fd, &info) != 0 || info.st_uid != ::getuid()) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// What keeps the folder open at `fd` from being one where this user's entries stay this
// user's: it must be this user's or root's (the owner of a folder may remove anything in it),
// and either closed to other writers or with the sticky bit, which lets only an entry's owner
// remove or rename it. A folder of this user's own that others may write in is no safer than
// anybody's.
OwnFolder::SharedFault sharedFaultOf(int fd)
{
    struct stat info { };
    if (::fstat(fd, &info) != 0)
        return OwnFolder::SharedFault::Missing;
    if (!S_ISDIR(info.st_mode))
        return OwnFolder::SharedFault::NotAFolder;
    if (info.st_uid != ::getuid() && info.st_uid != 0)
        return OwnFolder::SharedFault::OtherOwner;
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (info.st_mode & S_ISVTX) == 0)
        return OwnFolder::SharedFault::OpenToOthers;
    return OwnFolder::SharedFault::None;
}

mode_t privateMode(const struct stat &info)
{
    // A folder must stay usable by its owner; a file keeps the owner's rights it has.
    if (S_ISDIR(info.st_mode))
        return 0700;
    return info.st_mode & 0700;
}

} // namespace

std::optional<OwnFolder> OwnFolder::open(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    // A data, settings or state folder held since it was judged is that folder, whatever its
    // name (a /proc name, which O_NOFOLLOW would refuse) or what stands at its name now.
    if (const int held = held_roots::duplicate(path); held >= 0)
        return OwnFolder(held);
    const QByteArray native = QFile::encodeName(held_roots::reached(path));
    const int fd = ownedFolderOrClose(::open(native.constData(), folderFlags));
    if (fd < 0)
        return std::nullopt;
    return OwnFolder(fd);
}

std::optional<OwnFolder> OwnFolder::openShared(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    const int fd = ::open(QFile::encodeName(path).constData(), folderFlags);
    if (fd < 0)
        return std::nullopt;
    if (sharedFaultOf(fd) != SharedFault::None) {
        ::close(fd);
        return std::nullopt;
    }
    return OwnFolder(fd, true);
}

OwnFolder::SharedFault OwnFolder::sharedFault(const QString &path)
{
    if (path.isEmpty())
        return SharedFault::Missing;
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), folderFlags);
    if (fd < 0) {
        struct stat info { };
        if (::lstat(native.constData(), &info) != 0)
            return SharedFault::Missing;
        if (S_ISLNK(info.st_mode))
            return SharedFault::Link;
        return S_ISDIR(info.st_mode) ? SharedFault::Missing : SharedFault::NotAFolder;
    }
    const SharedFault fault = sharedFaultOf(fd);
    ::close(fd);
    return fault;
}

std::optional<OwnFolder> OwnFolder::child(const QString &name) const
{
    if (fd_ < 0 || !isPlainEntryName(name))
        return std::nullopt;
    const int fd = ownedFolderOrClose(::openat(fd_, QFile::encodeName(name).constData(), folderFlags));
    if (fd < 0)
        return std::nullopt;
    return OwnFolder(fd);
}

OwnFolder::OwnFolder(OwnFolder &&other) noexcept
    : fd_(std::exchange(other.fd_, -1))
    , shared_(other.shared_)
{
}

OwnFolder &OwnFolder::operator=(OwnFolder &&other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        shared_ = other.shared_;
    }
    return *this;
}

OwnFolder::~OwnFolder()
{
    if (fd_ >= 0)
        ::close(fd_);
}

QList<OwnFolder::Entry> OwnFolder::entries() const
{
    QList<Entry> found;
    if (fd_ < 0)
        return found;
    for (const QByteArray &name : entryNamesIn(fd_)) {
        Entry one;
        one.name = QFile::decodeName(name);
        if (const std::optional<struct stat> info = lookAtEntry(fd_, name)) {
            one.kind = entryKindOf(info->st_mode);
            one.modified = modifiedAt(*info);
            one.ours = info->st_uid == ::getuid();
        }
        found.append(one);
    }
    return found;
}

std::optional<OwnFolder::Entry> OwnFolder::entry(const QString &name) const
{
    if (fd_ < 0 || !isPlainEntryName(name))
        return std::nullopt;
    const std::optional<struct stat> info = lookAtEntry(fd_, QFile::encodeName(name));
    if (!info)
        return std::nullopt;
    return Entry{name, entryKindOf(info->st_mode), modifiedAt(*info), info->st_uid == ::getuid()};
}

bool OwnFolder::remove(const QString &name) const
{
    if (fd_ < 0 || !isPlainEntryName(name))
        return false;
    return removeEntryAt(fd_, QFile::encodeName(name));
}

void OwnFolder::tighten(bool deep) const
{
    tightenEntries([deep](const QString &) { return deep ? Narrowing::WithContents : Narrowing::Itself; });
}

void OwnFolder::tightenOnly(const std::function<bool(const QString &name)> &ours) const
{
    tightenEntries(
        [&ours](const QString &name) { return ours(name) ? Narrowing::WithContents : Narrowing::None; });
}

void OwnFolder::tightenEntries(const std::function<Narrowing(const QString &name)> &how) const
{
    // A shared folder's mode is its owner's; what others keep in it is theirs.
    if (fd_ < 0 || shared_)
        return;
    struct stat self { };
    if (::fstat(fd_, &self) == 0 && (self.st_mode & 07777) != 0700)
        ::fchmod(fd_, 0700);
    for (const QByteArray &name : entryNamesIn(fd_)) {
        const QString decoded = QFile::decodeName(name);
        const Narrowing narrowing = how(decoded);
        if (narrowing == Narrowing::None)
            continue;
        const std::optional<struct stat> info = lookAtEntry(fd_, name);
        if (!info || info->st_uid != ::getuid() || !(S_ISREG(info->st_mode) || S_ISDIR(info->st_mode)))
            continue;
        if (S_ISDIR(info->st_mode) && narrowing == Narrowing::WithContents) {
            if (std::optional<OwnFolder> inner = child(decoded))
                inner->tighten(true);
            continue;
        }
        narrowEntry(fd_, name, privateMode(*info));
    }
}

bool isPlainEntryName(const QString &name)
{
    return !name.isEmpty() && !name.contains(u'/') && name != QStringLiteral(".")
        && name != QStringLiteral("..") && !name.contains(QChar(0));
}

} // namespace platform
