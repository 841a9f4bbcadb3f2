/*
 * Connects the command-line flags to the statistics and sharing checks: each flag row builds a
 * console application object, then runs its check with the system clock and standard output, and
 * turns the check's result into exit code 0 or 1.
 */
#include "checks/stats_check_flags.h"

#include "checks/check_app.h"
#include "checks/command_line.h"

#include <QDir>

namespace checks {

int runStatsTest(const QString &dir, const platform::Clock &clock, const StatsTest::Print &print)
{
    // The folder as given, made absolute, so every line and file names the same place.
    const QString folder = QDir::cleanPath(QDir(dir).absolutePath());
    return StatsTest::run(folder, clock, print) ? 0 : 1;
}

int runSharingTest(const platform::Clock &clock, const StatsTest::Print &print)
{
    const auto [ok, lines] = StatsTest::shared(clock.now());
    for (const QString &line : lines)
        print(line);
    print(ok ? QString::fromUtf8("RÉSULTAT : partage ok") : QString::fromUtf8("RÉSULTAT : ÉCARTS"));
    return ok ? 0 : 1;
}

int runStatsCheck(CheckStart start)
{
    // Kept in a local so the application object lives until the check returns.
    const auto app = makeCheckApp(start.argc, start.argv, CheckDisplay::none);
    return runStatsTest(args().arguments().at(start.at + 1));
}

int runSharingCheck(CheckStart start)
{
    const auto app = makeCheckApp(start.argc, start.argv, CheckDisplay::none);
    return runSharingTest();
}

} // namespace checks
