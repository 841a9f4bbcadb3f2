#pragma once

#include "checks/command_line.h"

#include <QString>

#include <variant>

namespace checks {

// Start the application: no check flag counts.
struct LaunchRun {
    friend bool operator==(const LaunchRun &, const LaunchRun &) = default;
};

// `--snapshot <dir>`: the screen generator writes its PNG files into `outputArg`.
struct SnapshotRun {
    QString outputArg;
    friend bool operator==(const SnapshotRun &, const SnapshotRun &) = default;
};

using RunChoice = std::variant<LaunchRun, SnapshotRun>;

// Tests the check flags in their fixed order; the first one that counts wins. A flag short
// of its value counts as absent; arguments that match no flag are ignored.
RunChoice chooseRun(const CommandLine &commandLine);

} // namespace checks
