#include "platform/held_roots.h"

#include "platform/reset_registry.h"

#include <QDir>
#include <QFile>
#include <QList>

#include <mutex>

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
};

// Claims come from the main thread and from the stores' writer threads.
struct Registry {
    std::mutex mutex;
    QList<Held> held;
};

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
        if (at == one.handedOut || at == one.known || at == one.place)
            return &one;
    }
    return nullptr;
}

} // namespace

QString hold(const QString &place, const QString &known, int fd)
{
    const QString at = QDir::cleanPath(place);
    Registry &held = registry();
    QString handedOut;
    {
        const std::lock_guard lock(held.mutex);
        for (const Held &one : std::as_const(held.held)) {
            if (one.place == at) {
                ::close(fd);
                return one.handedOut;
            }
        }
        const QString knownPath = QDir::cleanPath(known);
        handedOut = nameFor(fd, knownPath);
        held.held.append(Held{at, knownPath, handedOut, fd});
    }
    noteRegistry();
    return handedOut;
}

QString heldFor(const QString &place)
{
    const QString at = QDir::cleanPath(place);
    Registry &held = registry();
    const std::lock_guard lock(held.mutex);
    for (const Held &one : std::as_const(held.held)) {
        if (one.place == at)
            return one.handedOut;
    }
    return {};
}

bool isHeld(const QString &path)
{
    Registry &held = registry();
    const std::lock_guard lock(held.mutex);
    return heldAt(held, path) != nullptr;
}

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
    Registry &held = registry();
    const std::lock_guard lock(held.mutex);
    const Held *one = heldAt(held, path);
    return one ? ::fcntl(one->fd, F_DUPFD_CLOEXEC, 0) : -1;
}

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
    Registry &held = registry();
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
