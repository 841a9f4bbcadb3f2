#pragma once

#include "platform/install_location.h"

namespace fakes {

// An install location the test chooses: installed or started from a build tree.
class FakeInstallLocation final : public platform::InstallLocation {
public:
    explicit FakeInstallLocation(bool installed, QString executable = QStringLiteral("/usr/bin/parlio"))
        : installed_(installed)
        , executable_(std::move(executable))
    {
    }

    bool installed() const override { return installed_; }
    QString executablePath() const override { return executable_; }
    void setInstalled(bool installed) { installed_ = installed; }

private:
    bool installed_;
    QString executable_;
};

} // namespace fakes
