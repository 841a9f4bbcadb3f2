#pragma once

#include <QString>

// The data, settings and state folders, each held open from the moment it was judged until
// the run ends. Their paths are looked up again at every open, and somebody who may write in
// a folder above one (a shared disk, a folder others may write in) can rename Parlio's folder
// and put one of their own at its name: a path would then lead every later write into theirs.
// The descriptor the folder was judged through keeps naming that very folder, wherever it is
// moved, so the folder is handed out by the descriptor's name, "/proc/self/fd/<n>": every
// open through it, by any code that opens files by name, reaches the folder judged. Where
// /proc is missing, the plain path is handed out instead.
//
// A name under /proc/self means nothing to another process and nothing to the user: what is
// shown, logged, stored in a file or given to another program goes back to the path the
// user knows first (known()).
namespace platform::held_roots {

// Holds `fd` (open on a folder just judged; taken over) for the folder whose name the XDG
// folders give as `place`; `known` is the folder's own path, the folder a link of the user's
// own at `place` leads to, or `place` itself. Returns the path that reaches the held folder.
// When another thread held one for `place` first, that one stays and `fd` is closed.
QString hold(const QString &place, const QString &known, int fd);

// The path reaching the folder held for `place`; empty when none is held.
QString heldFor(const QString &place);

// Whether `path` names a held folder itself: by the path handed out, its known path or its
// place.
bool isHeld(const QString &path);

// Whether `path` is the path a held folder was handed out by ("/proc/self/fd/<n>").
bool isHandedOutName(const QString &path);

// A new descriptor (close-on-exec) on the held folder `path` names as isHeld() reads it;
// -1 when it names none.
int duplicate(const QString &path);

// `path`, a held folder's handed-out path or one under it, as the user knows it: the
// folder's known path in its place. Any other path comes back as it is.
QString known(const QString &path);

// `path`, under a held folder's place or known path, as reached through the held folder.
// Any other path comes back as it is.
QString reached(const QString &path);

} // namespace platform::held_roots
