#pragma once

#include "checks/check_app.h"
#include "checks/command_line.h"

#include <span>

namespace checks {

// What a check is handed when its flag wins: the arguments to make the application object
// it needs (main()'s, with the platform the entry point chose for Qt), where its flag stands
// in `args()`, and where the entry point decided it draws.
struct CheckStart {
    int &argc;
    char **argv;
    qsizetype at;
    CheckDisplay display = CheckDisplay::none;
};

// Runs one check and returns the process's exit code.
using CheckRun = int (*)(CheckStart start);

// Where a check draws, which the entry point settles before any application object exists:
// Qt ends the process with an abort and lines in English when its platform cannot open a
// display, so a check that opens the user's display has it judged first, and one that needs
// none is never handed to a platform that cannot open one.
enum class CheckScreen {
    none, // nothing drawn: a console application object, or none
    inMemory, // pictures drawn on the offscreen platform, whatever platform or display is named
    user, // windows on the user's display
    userWhenNamed, // windows on the user's display when one is named, else drawn in memory
};

// One row of the check mode's flag table.
struct CheckFlag {
    const char *flag;
    // Arguments that must follow the flag for it to count (0, 1 or 2); a flag short of them
    // is ignored and testing goes on with the next row.
    int values;
    CheckRun run;
    CheckScreen screen;
};

// Every check flag, in the fixed order the entry point tests them: whatever their order on
// the command line, the first row that counts runs, and only that one.
std::span<const CheckFlag> checkFlags();

} // namespace checks
