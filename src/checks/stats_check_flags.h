#pragma once

#include "checks/check_table.h"
#include "checks/stats_check.h"
#include "platform/clock.h"

#include <QString>

// The entry point's side of the statistics checks: what each flag prints around its check
// and the exit code it ends with.
namespace checks {

// `--statstest <dir>`: the statistics check on a copy of a data folder. 0 when every
// figure matched, 1 on a difference or a refusal.
int runStatsTest(const QString &dir, const platform::Clock &clock = platform::Clock::system(),
    const StatsTest::Print &print = StatsTest::standardOutput());

// `--partagetest`: the sixteen sharing cases, then "RÉSULTAT : partage ok" (0) or
// "RÉSULTAT : ÉCARTS" (1).
int runSharingTest(const platform::Clock &clock = platform::Clock::system(),
    const StatsTest::Print &print = StatsTest::standardOutput());

// The rows of the flag table: a console application object, then the check above (the
// folder of `--statstest` is the argument after its flag).
int runStatsCheck(CheckStart start);
int runSharingCheck(CheckStart start);

} // namespace checks
