#pragma once

#include "checks/command_line.h"

#include <span>

namespace checks {

// What a check is handed when its flag wins: the process's arguments as main() got them
// (to make the application object it needs) and where its flag stands in `args()`.
struct CheckStart {
    int &argc;
    char **argv;
    qsizetype at;
};

// Runs one check and returns the process's exit code.
using CheckRun = int (*)(CheckStart start);

// One row of the check mode's flag table.
struct CheckFlag {
    const char *flag;
    // Arguments that must follow the flag for it to count (0, 1 or 2); a flag short of them
    // is ignored and testing goes on with the next row.
    int values;
    CheckRun run;
};

// Every check flag, in the fixed order the entry point tests them: whatever their order on
// the command line, the first row that counts runs, and only that one.
std::span<const CheckFlag> checkFlags();

} // namespace checks
