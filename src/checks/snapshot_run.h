#pragma once

#include "checks/check_table.h"

#include "checks/check_table.h"

#include <QString>

namespace checks {

// The folders of one screen-generator run.
class SnapshotFolders {
public:
    // Makes the output folder's path from the argument (a relative path is taken from the
    // current folder); makes a fresh, empty, private scratch folder "Parlio-captures" in
    // the per-user scratch space and points the support folder at it; creates the output
    // folder (a failure there is ignored: the run goes on and writes nothing).
    explicit SnapshotFolders(const QString &outputArg);

    // False when no private scratch folder could be had: the run must not go on, or the
    // stores it makes would open the user's own data folder.
    bool ready() const { return !scratch_.isEmpty(); }
    const QString &output() const { return output_; }
    const QString &scratch() const { return scratch_; }

private:
    QString output_;
    QString scratch_;
};

// The process-wide settings every offscreen console drawing shares, set before the
// application object exists: the offscreen platform (no display needed, no window appears),
// two pixels per point whatever the user's scaling, software drawing, no compiled-view cache
// in the user's home, and Qt's own diagnostics silenced unless PARLIO_SNAPSHOT_LOG=1.
void prepareOffscreenDrawing();

// `--snapshot <dir>`: a console run that writes the interface's screens as PNG files and
// prints nothing; exit code 0. Never shows a window. Without a private scratch folder it
// writes nothing, says so in one line on standard error and ends with 1.
int runSnapshot(int &argc, char **argv, const QString &outputArg);

// The `--snapshot` row of the flag table: the folder is the argument after the flag.
int runSnapshotCheck(CheckStart start);

// The `--snapshot` row of the flag table: the folder is the argument after the flag.
int runSnapshotCheck(CheckStart start);

} // namespace checks
