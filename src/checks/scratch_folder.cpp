#include "checks/scratch_folder.h"

#include "platform/folders.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace checks {

namespace {

// Removes `path` without following a link that stands there.
void removeWithoutFollowing(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat info { };
    if (::lstat(native.constData(), &info) != 0)
        return;
    if (S_ISDIR(info.st_mode))
        QDir(path).removeRecursively();
    else
        ::unlink(native.constData());
}

} // namespace

std::optional<QString> freshScratchFolder(const QString &name)
{
    // The run's own folder when the shared one is refused, as for a take.
    const QString base = platform::folders::scratchDir();
    if (base.isEmpty())
        return std::nullopt;
    const QString folder = base + u'/' + name;
    removeWithoutFollowing(folder);
    if (!platform::folders::ensurePrivateDir(folder) || !QDir(folder).isEmpty())
        return std::nullopt;
    return folder;
}

} // namespace checks
