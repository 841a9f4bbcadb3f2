#include "platform/install_location.h"

#include "platform/shared_slot.h"

#include <QDir>
#include <QFileInfo>

namespace platform {

namespace {
SharedSlot<InstallLocation> installLocationSlot;

QString runningExecutable()
{
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}
} // namespace

InstallLocation &InstallLocation::shared()
{
    return installLocationSlot.get([] { return std::make_unique<ExecutableInstallLocation>(); });
}

void InstallLocation::install(std::unique_ptr<InstallLocation> location)
{
    installLocationSlot.install(std::move(location));
}

ExecutableInstallLocation::ExecutableInstallLocation(QString executable)
    : executable_(executable.isEmpty() ? runningExecutable() : std::move(executable))
{
}

bool ExecutableInstallLocation::installed() const
{
    if (executable_.isEmpty())
        return false;
    QDir folder = QFileInfo(executable_).absoluteDir();
    for (;;) {
        if (folder.exists(QStringLiteral("CMakeCache.txt")))
            return false;
        if (!folder.cdUp())
            return true;
    }
}

} // namespace platform
