#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace platform {

// The identifier the operating system gives this machine at installation.
class MachineId {
public:
    virtual ~MachineId() = default;

    // The identifier, trimmed; empty when none can be read.
    virtual QString read() const = 0;

    static MachineId &shared();
    static void install(std::unique_ptr<MachineId> id);
};

// systemd's /etc/machine-id, else D-Bus's copy in /var/lib/dbus/machine-id. A file that is
// missing, unreadable or blank counts as unreadable and the next one is tried.
class FileMachineId final : public MachineId {
public:
    FileMachineId();
    explicit FileMachineId(QStringList paths);
    QString read() const override;

private:
    QStringList paths_;
};

} // namespace platform
