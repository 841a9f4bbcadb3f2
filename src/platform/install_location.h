#pragma once

#include <QString>

#include <memory>

namespace platform {

// Where the running program was started from. The login item may only be managed by an
// installed copy: a copy started from a build folder would register a path that goes
// away with the next clean build.
class InstallLocation {
public:
    virtual ~InstallLocation() = default;

    // True when the program runs from an installed location rather than from a build tree.
    virtual bool installed() const = 0;
    // The absolute path of the running executable.
    virtual QString executablePath() const = 0;

    static InstallLocation &shared();
    static void install(std::unique_ptr<InstallLocation> location);
};

// Reads the executable's path from /proc/self/exe. A build tree is recognised by the
// CMakeCache.txt that CMake leaves at its top: a program with one in its own folder or in
// any folder above it runs from a build tree, whichever build that was.
class ExecutableInstallLocation final : public InstallLocation {
public:
    // `executable` overrides the path of the running program (for tests).
    explicit ExecutableInstallLocation(QString executable = {});

    bool installed() const override;
    QString executablePath() const override { return executable_; }

private:
    QString executable_;
};

} // namespace platform
