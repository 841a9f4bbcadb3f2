#pragma once

#include <QString>

// Where Parlio keeps its files. Every folder that holds user data is private (mode 0700):
// whoever creates it first creates it that way, and a wider mode found later is narrowed.
namespace platform::folders {

// $XDG_CONFIG_HOME/Parlio: the settings files.
QString configDir();

// $XDG_DATA_HOME/Parlio: history, statistics, recordings, session. Created on demand.
QString supportDir();

// $XDG_STATE_HOME/Parlio (default ~/.local/state/Parlio): state that must outlive a reboot,
// such as the marker of a muted output. Created on demand, 0700; empty when it cannot be.
QString stateDir();

// A private per-user scratch folder: $XDG_RUNTIME_DIR/parlio, else /tmp/parlio-<uid>.
// Returns an empty text when no safe folder can be had (for instance one owned by
// somebody else already sits at that name).
QString privateTempDir();

// Creates `path` (and its parents) if missing; the folder itself gets mode 0700 and is
// narrowed to 0700 when it exists with a wider mode. Fails when the path is not a folder
// or is owned by another user.
bool ensurePrivateDir(const QString &path);

} // namespace platform::folders
