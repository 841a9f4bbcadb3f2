#pragma once

#include "checks/check_table.h"

namespace checks {

// --summarysplittest: the meeting summary's parts and its answers to the relay's refusals,
// against a relay scripted in memory whose pauses end at once.
int runSummarySplitCheck(CheckStart start);
int summarySplitCheck();

} // namespace checks
