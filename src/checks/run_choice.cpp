#include "checks/run_choice.h"

#include <cstring>

namespace checks {

std::optional<ChosenCheck> chooseRun(const CommandLine &commandLine, std::span<const CheckFlag> rows)
{
    for (const CheckFlag &row : rows) {
        if (const auto at = commandLine.flagWithValues(QString::fromLatin1(row.flag), row.values))
            return ChosenCheck{&row, *at};
    }
    return std::nullopt;
}

bool needsDisplay(const std::optional<ChosenCheck> &chosen)
{
    if (!chosen)
        return true;
    // --updatetest draws in memory by itself when there is no display.
    for (const char *flag : {"--pastetest", "--meetingpaneltest"}) {
        if (std::strcmp(chosen->row->flag, flag) == 0)
            return true;
    }
    return false;
}

} // namespace checks
