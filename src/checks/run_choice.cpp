#include "checks/run_choice.h"

namespace checks {

std::optional<ChosenCheck> chooseRun(const CommandLine &commandLine, std::span<const CheckFlag> rows)
{
    for (const CheckFlag &row : rows) {
        if (const auto at = commandLine.flagWithValues(QString::fromLatin1(row.flag), row.values))
            return ChosenCheck{&row, *at};
    }
    return std::nullopt;
}

CheckScreen screenOf(const std::optional<ChosenCheck> &chosen)
{
    return chosen ? chosen->row->screen : CheckScreen::user;
}

} // namespace checks
