#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace checks {

// The process's arguments exactly as given (the program path first). A flag is a whole
// argument equal to its text; its first occurrence counts; its values are the arguments
// right after it, taken as they stand.
class CommandLine {
public:
    CommandLine() = default;
    explicit CommandLine(QStringList arguments);

    const QStringList &arguments() const { return arguments_; }

    bool has(const QString &flag) const;

    // Position of the flag's first occurrence, provided at least `values` arguments follow
    // it; a flag short of its values counts as absent.
    std::optional<qsizetype> flagWithValues(const QString &flag, int values) const;

    // The argument right after the flag, when there is one.
    std::optional<QString> valueOf(const QString &flag) const;

private:
    QStringList arguments_;
};

// The process-wide list, read once by the entry point before anything else runs.
const CommandLine &args();
void setArgs(CommandLine commandLine);

} // namespace checks
