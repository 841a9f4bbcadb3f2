// The statistics check rewrites the history, the statistics and the recordings of the
// folder it is given: it must never be the user's own data folder, nor a copy whose files
// lead back into it.
#include "checks/stats_check.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>

namespace checks {

namespace {

struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
};

// Device and inode of what `path` leads to (links followed): one folder or file reached
// by a link, a bind mount or a hard link has the same identity under every name.
std::optional<Identity> identity(const QString &path)
{
    struct stat info { };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return Identity{info.st_dev, info.st_ino};
}

bool same(const std::optional<Identity> &a, const std::optional<Identity> &b)
{
    return a && b && a->device == b->device && a->inode == b->inode;
}

bool inside(const QString &path, const QString &folder)
{
    if (path.isEmpty() || folder.isEmpty())
        return false;
    return path == folder || path.startsWith(folder + u'/');
}

// Whether `path` (an entry of the copy) resolves into `real`, the user's folder: through
// links, dangling ones included (a write would create the file in the real folder), or as
// the very file or folder of the same name there.
bool leadsInto(const QString &path, const QString &real, const QString &name)
{
    const QFileInfo entry(path);
    if (!entry.exists() && !entry.isSymLink())
        return false;
    if (same(identity(path), identity(real + u'/' + name)))
        return true;
    const QString realCanonical = QFileInfo(real).canonicalFilePath();
    const QString realClean = QDir::cleanPath(QFileInfo(real).absoluteFilePath());
    if (inside(entry.canonicalFilePath(), realCanonical) || inside(entry.canonicalFilePath(), realClean))
        return true;
    if (entry.isSymLink()) {
        // A dangling link has no canonical path: judge the place it names, and that
        // place's folder resolved.
        const QString target = QDir::cleanPath(entry.symLinkTarget());
        const QString targetFolder = QFileInfo(QFileInfo(target).absolutePath()).canonicalFilePath();
        if (inside(target, realClean) || inside(target, realCanonical) || inside(targetFolder, realCanonical))
            return true;
    }
    return false;
}

} // namespace

QString StatsTest::realFolder()
{
    // Where the program keeps its data, worked out without creating it.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return base.isEmpty() ? QString() : base + QStringLiteral("/Parlio");
}

QString StatsTest::refusal(const QString &dir)
{
    const QString real = realFolder();
    if (real.isEmpty())
        return {};
    QString realFolderRefusal
        = QString::fromUtf8("REFUS : c'est le vrai dossier de Parlio. Fais une copie et passe la copie.");
    if (same(identity(dir), identity(real)))
        return realFolderRefusal;
    const QString dirCanonical = QFileInfo(dir).canonicalFilePath();
    if (!dirCanonical.isEmpty()
        && (dirCanonical == QFileInfo(real).canonicalFilePath()
            || dirCanonical == QDir::cleanPath(QFileInfo(real).absoluteFilePath())))
        return realFolderRefusal;

    for (const QString &name :
        {QStringLiteral("history.json"), QStringLiteral("stats.json"), QStringLiteral("audio")}) {
        if (leadsInto(dir + u'/' + name, real, name)) {
            return QStringLiteral("REFUS : ") + name
                + QString::fromUtf8(
                    " de la copie mène au vrai dossier de Parlio. Fais une vraie copie et passe-la.");
        }
    }
    return {};
}

} // namespace checks
