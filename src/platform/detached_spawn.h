#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// Starts `program` (a full path) with `arguments` in a session of its own, its standard streams on
// /dev/null and none of this process's other files open, so that it outlives this process
// and a terminal's signals. Unlike QProcess::startDetached it does not fork this process:
// a fork copies the page tables of a large Qt program (milliseconds) and leaves every page
// this process writes next to fault once, which a dictation's road paid at the press and
// on the way to the text. The child is reaped on a thread of its own once it ends.
// With `workingFolder` (a descriptor of a folder, which stays the caller's), the program
// starts in that very folder, wherever it has been moved since it was opened; else in this
// process's current folder. With `standardInput` (a descriptor, which stays the caller's), the
// program reads that in place of /dev/null. Returns whether it started.
bool spawnDetached(
    const QString &program, const QStringList &arguments, int workingFolder = -1, int standardInput = -1);

} // namespace platform
