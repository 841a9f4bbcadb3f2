/*
 * Supplies the machine identifier: shared() returns the slot's instance, whose factory builds a
 * FileMachineId over the systemd and D-Bus paths, and read() takes the first listed file that
 * opens and gives non-blank text.
 */
#include "platform/machine_id.h"

#include "platform/shared_slot.h"

#include <QFile>

namespace platform {

namespace {

SharedSlot<MachineId> machineIdSlot;

// A machine id is 32 hexadecimal digits; anything much longer is not one.
constexpr qint64 maxIdBytes = 256;

} // namespace

MachineId &MachineId::shared()
{
    return machineIdSlot.get([] { return std::make_unique<FileMachineId>(); });
}

void MachineId::install(std::unique_ptr<MachineId> id)
{
    machineIdSlot.install(std::move(id));
}

FileMachineId::FileMachineId()
    : FileMachineId({QStringLiteral("/etc/machine-id"), QStringLiteral("/var/lib/dbus/machine-id")})
{
}

FileMachineId::FileMachineId(QStringList paths)
    : paths_(std::move(paths))
{
}

QString FileMachineId::read() const
{
    for (const QString &path : paths_) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // Reads at most maxIdBytes, so an oversized file yields its first 256 bytes rather than
        // failing; trimming drops the file's trailing newline.
        QString id = QString::fromUtf8(file.read(maxIdBytes)).trimmed();
        if (!id.isEmpty())
            return id;
    }
    return {};
}

} // namespace platform
