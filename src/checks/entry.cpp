#include "checks/entry.h"

#include "checks/command_line.h"
#include "checks/launch.h"
#include "checks/qml_modules.h"
#include "checks/run_choice.h"
#include "checks/snapshot_run.h"

#include <QFile>

namespace checks {

int runParlio(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QFile::decodeName(argv[i]));
    setArgs(CommandLine(arguments));
    useQmlModules();

    const RunChoice choice = chooseRun(args());
    if (const auto *snapshot = std::get_if<SnapshotRun>(&choice))
        return runSnapshot(argc, argv, snapshot->outputArg);
    return launchApplication(argc, argv);
}

} // namespace checks
