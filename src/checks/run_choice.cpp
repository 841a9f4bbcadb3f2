#include "checks/run_choice.h"

namespace checks {

RunChoice chooseRun(const CommandLine &commandLine)
{
    // The console checks that come before it in the test order join this list as they
    // are built; `--snapshot` stays the last flag tested.
    if (const auto dir = commandLine.valueOf(QStringLiteral("--snapshot")))
        return SnapshotRun{*dir};
    return LaunchRun{};
}

} // namespace checks
