#include "platform/held_roots.h"

#include "platform/platform_log.h"
#include "platform/reset_registry.h"

#include <QDir>
#include <QFile>
#include <QList>

#include <cerrno>
#include <mutex>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::held_roots {

namespace {

struct Held {
    QString place;
    QString known;
    QString handedOut;
    int fd = -1;
    JudgeAgain judgeAgain = nullptr;
    // The folder held was deleted and no folder at `place` could be held since: `fd` still
    // names the deleted folder and keeps its number, `known` is `place`.
    bool letGo = false;
};

// Claims come from the main thread and from the stores' writer threads.
struct Registry {
    std::mutex mutex;
    // Taken before `mutex`, for as long as deleted folders are judged again: a lookup from
    // another thread waits for the outcome rather than reaching the deleted folder meanwhile,
    // and two threads never judge the same place at once.
    std::mutex judging;
    QList<Held> held;
};

// Set while this thread judges deleted folders again: the judge's own lookups go on as they
// are.
thread_local bool judgingHere = false;

Registry &registry()
{
    static Registry instance;
    return instance;
}

// A test's folders are let go after it.
void noteRegistry()
{
    Registry *held = &registry();
    resets::record(held, [held] {
        const std::lock_guard lock(held->mutex);
        for (const Held &one : std::as_const(held->held))
            ::close(one.fd);
        held->held.clear();
    });
}

bool isAtOrUnder(const QString &path, const QString &folder)
{
    return path == folder || (path.startsWith(folder) && path.at(folder.size()) == u'/');
}

// The name of `fd` under /proc when it reaches the very folder held, else `known`.
QString nameFor(int fd, const QString &known)
{
    const QByteArray name = "/proc/self/fd/" + QByteArray::number(fd);
    struct stat byName { };
    struct stat held { };
    if (::stat(name.constData(), &byName) == 0 && ::fstat(fd, &held) == 0 && byName.st_dev == held.st_dev
        && byName.st_ino == held.st_ino)
        return QString::fromLatin1(name);
    return known;
}

// The held folder `path` names itself, looked up under the registry's lock.
const Held *heldAt(const Registry &held, const QString &path)
{
    const QString at = QDir::cleanPath(path);
    for (const Held &one : held.held) {
        if (!one.letGo && (at == one.handedOut || at == one.known || at == one.place))
            return &one;
    }
    return nullptr;
}

// Whether the folder open at `fd` was deleted: no name leads to it any more. A folder on a
// network disk removed by another machine answers "stale" instead.
bool isDeleted(int fd)
{
    struct stat info { };
    if (::fstat(fd, &info) != 0)
        return errno == ESTALE || errno == ENOENT; // ENOENT: some FUSE disks (sshfs)
    return info.st_nlink == 0;
}

// Whether a held folder was deleted or let go, under the registry's lock.
bool anyDeleted(const Registry &held)
{
    for (const Held &one : held.held) {
        if (one.letGo || isDeleted(one.fd))
            return true;
    }
    return false;
}

// Before every lookup that leads to a folder: a held folder found deleted is let go, and the
// folder at its place is judged again, as one let go earlier is at every such lookup until
// one is held in its stead (what stands there may be refused at one look and usable at the
// next: the user removed the file put at its name, or made the folder again).
void judgeDeletedAgain(Registry &held)
{
    if (judgingHere)
        return;
    {
        const std::lock_guard lock(held.mutex);
        if (!anyDeleted(held))
            return;
    }
    const std::lock_guard judging(held.judging);
    struct ToJudge {
        QString place;
        JudgeAgain judgeAgain;
        bool justDeleted;
    };
    QList<ToJudge> judged;
    QStringList deleted;
    {
        const std::lock_guard lock(held.mutex);
        for (Held &one : held.held) {
            const bool justDeleted = !one.letGo && isDeleted(one.fd);
            if (justDeleted) {
                one.letGo = true;
                deleted.append(one.known);
                one.known = one.place;
            }
            if (one.letGo && one.judgeAgain)
                judged.append({one.place, one.judgeAgain, justDeleted});
        }
    }
    for (const QString &folder : std::as_const(deleted))
        qCInfo(platformLog).noquote()
            << QStringLiteral(
                   "Parlio : dossier supprimé pendant la session, celui à son nom est jugé de nouveau : ")
                + folder;
    judgingHere = true;
    for (const ToJudge &one : std::as_const(judged))
        one.judgeAgain(one.place, one.justDeleted);
    judgingHere = false;
}

// The registry, every deleted folder judged again first.
Registry &lookedAt()
{
    Registry &held = registry();
    judgeDeletedAgain(held);
    return held;
}

} // namespace

QString hold(const QString &place, const QString &known, int fd, JudgeAgain judgeAgain)
{
    const QString at = QDir::cleanPath(place);
    const QString knownPath = QDir::cleanPath(known);
    Registry &held = registry();
    QString handedOut;
    {
        const std::lock_guard lock(held.mutex);
        for (Held &one : held.held) {
            if (one.place != at)
                continue;
            // The new folder takes the deleted one's descriptor number (dup3 swaps them at
            // once, for every thread): each path handed out through that number, and kept by
            // whatever opened the folder before, now reaches the new folder.
            if (one.letGo) {
                const bool taken = ::dup3(fd, one.fd, O_CLOEXEC) == one.fd;
                ::close(fd);
                if (!taken)
                    return {};
                one.letGo = false;
                one.known = knownPath;
                one.handedOut = nameFor(one.fd, knownPath);
                return one.handedOut;
            }
            ::close(fd);
            return one.handedOut;
        }
        handedOut = nameFor(fd, knownPath);
        held.held.append(Held{at, knownPath, handedOut, fd, judgeAgain});
    }
    noteRegistry();
    return handedOut;
}

QString heldFor(const QString &place)
{
    const QString at = QDir::cleanPath(place);
    Registry &held = lookedAt();
    const std::lock_guard lock(held.mutex);
    for (const Held &one : std::as_const(held.held)) {
        if (one.place == at && !one.letGo)
            return one.handedOut;
    }
    return {};
}

bool isHeld(const QString &path)
{
    Registry &held = lookedAt();
    const std::lock_guard lock(held.mutex);
    return heldAt(held, path) != nullptr;
}

// A mapping of names only, which no write follows: nothing to judge again first.
bool isHandedOutName(const QString &path)
{
    const QString at = QDir::cleanPath(path);
    Registry &held = registry();
    const std::lock_guard lock(held.mutex);
    for (const Held &one : std::as_const(held.held)) {
        if (at == one.handedOut && one.handedOut != one.known)
            return true;
    }
    return false;
}

int duplicate(const QString &path)
{
    Registry &held = lookedAt();
    const std::lock_guard lock(held.mutex);
    const Held *one = heldAt(held, path);
    return one ? ::fcntl(one->fd, F_DUPFD_CLOEXEC, 0) : -1;
}

// A mapping of names only, for what is shown, logged or given to another program: nothing to
// judge again first.
QString known(const QString &path)
{
    const QString at = QDir::cleanPath(path);
    Registry &held = registry();
    const std::lock_guard lock(held.mutex);
    for (const Held &one : std::as_const(held.held)) {
        if (isAtOrUnder(at, one.handedOut))
            return one.known + at.mid(one.handedOut.size());
    }
    return path;
}

QString reached(const QString &path)
{
    const QString at = QDir::cleanPath(path);
    Registry &held = lookedAt();
    const std::lock_guard lock(held.mutex);
    for (const Held &one : std::as_const(held.held)) {
        for (const QString &name : {one.place, one.known}) {
            if (isAtOrUnder(at, name))
                return one.handedOut + at.mid(name.size());
        }
    }
    return path;
}

} // namespace platform::held_roots
