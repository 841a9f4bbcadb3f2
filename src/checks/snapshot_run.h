#pragma once

#include "checks/check_table.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace checks {

// The folders of one screen-generator run.
class SnapshotFolders {
public:
    // Makes the output folder's path from the argument (a relative path is taken from the
    // current folder); empties and re-creates the scratch folder "Parlio-captures" in the
    // private per-user scratch space; points the support folder at it; creates the output
    // folder. Failures to delete or create are ignored: the run goes on regardless.
    explicit SnapshotFolders(const QString &outputArg);

    const QString &output() const { return output_; }
    const QString &scratch() const { return scratch_; }

private:
    QString output_;
    QString scratch_;
    // Stands in for the scratch folder when no private per-user folder can be had, so the
    // run never falls back on a fixed name in the shared temporary folder.
    std::unique_ptr<QTemporaryDir> fallback_;
};

// `--snapshot <dir>`: a console run that writes the interface's screens as PNG files and
// prints nothing. Never shows a window. Returns the exit code, always 0.
int runSnapshot(int &argc, char **argv, const QString &outputArg);

// The `--snapshot` row of the flag table: the folder is the argument after the flag.
int runSnapshotCheck(CheckStart start);

} // namespace checks
