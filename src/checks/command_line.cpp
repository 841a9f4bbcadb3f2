/*
 * Keeps the process arguments in one function-local static that args() reads and setArgs()
 * replaces; every lookup skips index 0 and uses the first match.
 */
#include "checks/command_line.h"

#include <utility>

namespace checks {

namespace {

CommandLine &processArgs()
{
    static CommandLine list;
    return list;
}

} // namespace

CommandLine::CommandLine(QStringList arguments)
    : arguments_(std::move(arguments))
{
}

bool CommandLine::has(const QString &flag) const
{
    return arguments_.indexOf(flag, 1) >= 0;
}

std::optional<qsizetype> CommandLine::flagWithValues(const QString &flag, int values) const
{
    // Index 0 is the program's own path, never a flag.
    const qsizetype at = arguments_.indexOf(flag, 1);
    // With ["prog", "--vraies"] and one value, 1 + 1 >= 2 makes the flag absent; with ["prog",
    // "--vraies", "dir"], 2 < 3 returns 1.
    if (at < 0 || at + values >= arguments_.size())
        return std::nullopt;
    return at;
}

std::optional<QString> CommandLine::valueOf(const QString &flag) const
{
    const auto at = flagWithValues(flag, 1);
    if (!at)
        return std::nullopt;
    return arguments_.at(*at + 1);
}

const CommandLine &args()
{
    return processArgs();
}

void setArgs(CommandLine commandLine)
{
    processArgs() = std::move(commandLine);
}

} // namespace checks
