#pragma once

#include "checks/check_table.h"
#include "checks/command_line.h"

#include <optional>
#include <span>

namespace checks {

// The check that runs: its row and where its flag stands among the arguments.
struct ChosenCheck {
    const CheckFlag *row = nullptr;
    qsizetype at = -1;
};

// Tests the rows in their order; the first one that counts wins. A flag counts when it is
// present with at least as many arguments after its first occurrence as it has values.
// Nothing when no row counts: the application starts. Arguments that match no flag are
// ignored.
std::optional<ChosenCheck> chooseRun(
    const CommandLine &commandLine, std::span<const CheckFlag> rows = checkFlags());

// Where this start draws: the application (no check chosen) shows its windows on the user's
// display; a check draws where its row says.
CheckScreen screenOf(const std::optional<ChosenCheck> &chosen);

} // namespace checks
