#include "platform/folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace platform::folders {

namespace {

QString under(QStandardPaths::StandardLocation location, const QString &name)
{
    return QStandardPaths::writableLocation(location) + u'/' + name;
}

} // namespace

QString configDir()
{
    return under(QStandardPaths::GenericConfigLocation, QStringLiteral("Parlio"));
}

QString supportDir()
{
    QString dir = under(QStandardPaths::GenericDataLocation, QStringLiteral("Parlio"));
    ensurePrivateDir(dir);
    return dir;
}

QString stateDir()
{
    // Qt 6.4 has no state location yet: follow the XDG rule by hand.
    const QByteArray state = qgetenv("XDG_STATE_HOME");
    const QString base = state.startsWith('/') ? QString::fromLocal8Bit(state)
                                               : QDir::homePath() + QStringLiteral("/.local/state");
    const QString dir = base + QStringLiteral("/Parlio");
    return ensurePrivateDir(dir) ? dir : QString();
}

QString privateTempDir()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    QString dir;
    if (!runtime.isEmpty() && QDir(QString::fromLocal8Bit(runtime)).exists())
        dir = QString::fromLocal8Bit(runtime) + QStringLiteral("/parlio");
    else
        dir = QStringLiteral("/tmp/parlio-") + QString::number(::getuid());
    return ensurePrivateDir(dir) ? dir : QString();
}

bool ensurePrivateDir(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat info { };
    if (::lstat(native.constData(), &info) != 0) {
        QDir parent = QFileInfo(path).dir();
        if (!parent.exists() && !QDir().mkpath(parent.absolutePath()))
            return false;
        if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
            return false;
        if (::lstat(native.constData(), &info) != 0)
            return false;
    }
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
        return false;
    if ((info.st_mode & 0777) != 0700)
        return ::chmod(native.constData(), 0700) == 0;
    return true;
}

} // namespace platform::folders
