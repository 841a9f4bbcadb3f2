#pragma once

#include "checks/check_table.h"

#include <QString>

#include <optional>
#include <vector>

namespace checks {

// A stretch of a scripted call: the application records (active) or not, for so long.
struct CallSegment {
    bool active = false;
    int seconds = 0;
};

// One scripted call: the timeline, from when every offer is refused at once (never when
// absent) and how many offers it must bring.
struct CallScenario {
    QString label;
    std::vector<CallSegment> timeline;
    std::optional<int> refuseFrom;
    int expectedCards = 0;
};

// The seven scripted calls of --calltest.
const std::vector<CallScenario> &callScenarios();

// Plays the scenarios through a fresh call memory on a clock that moves 2 s a poll, then
// the four cases that drive the memory by hand; prints one verdict line each and the
// summary. Returns the exit code: 0 when every case passed, else 1.
int runCallScenarioCheck(const std::vector<CallScenario> &scenarios);

// --calltest and --calls.
int runCallCheck(CheckStart start);
int runCallList(CheckStart start);

} // namespace checks
