#pragma once

#include <QString>

#include <optional>
#include <variant>

namespace localbackend_program {

// What the command line asks of parlio-local-backend.
struct ServeOptions {
    QString dataDir; // empty: the default folder
    QString modelFile; // empty: PARLIO_LOCAL_MODEL, else Parlio's own model
    quint16 port = 0; // 0: any free port
    QString portFile;
    std::optional<qint64> parent;
};

struct ShowHelp { };

// A command line that cannot be served: `reason` says why, in one line.
struct Refused {
    QString reason;
};

using Asked = std::variant<ServeOptions, ShowHelp, Refused>;

// Reads the arguments after the program's name strictly: every option is known and has its
// value; anything else refuses the whole command line, so that a mistyped option never starts
// a backend on a folder that was not meant.
Asked readArguments(int argc, char **argv);

// The usage text, ending with a line feed.
QString usage();

} // namespace localbackend_program
