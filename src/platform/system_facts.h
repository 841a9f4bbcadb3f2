#pragma once

#include <QString>

#include <memory>

namespace platform {

// What the diagnostics say about the machine and its system.
class SystemFacts {
public:
    virtual ~SystemFacts() = default;

    // The distribution's name and version as it presents itself ("Debian GNU/Linux 12
    // (bookworm)").
    virtual QString systemName() const = 0;
    // The maker's name for the machine model; empty when the firmware does not say.
    virtual QString machineModel() const = 0;

    static SystemFacts &shared();
    static void install(std::unique_ptr<SystemFacts> facts);
};

// Reads PRETTY_NAME from /etc/os-release (else /usr/lib/os-release; "Linux" when neither
// names it) and the model from /sys/class/dmi/id/product_name.
class LinuxSystemFacts final : public SystemFacts {
public:
    // `root` replaces "/" in front of those paths (for tests).
    explicit LinuxSystemFacts(QString root = {});

    QString systemName() const override;
    QString machineModel() const override;

private:
    QString root_;
};

} // namespace platform
