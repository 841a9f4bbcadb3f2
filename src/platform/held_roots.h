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
//
// A held folder that is deleted (`rm -rf` while Parlio runs: the descriptor's link count is
// 0) can take nothing new, so every write would be lost. Every lookup below that leads to a
// folder (all but known() and isHandedOutName(), which map names only) first looks at each
// held folder, and one found deleted is let go: the folder at its place is judged again,
// by the judge it was held with, as at the start. A folder found usable there is held in the
// deleted one's stead under the same descriptor number, so the path handed out before, which
// the stores keep, reaches it from then on; until one is, that number stays on the deleted
// folder, where nothing can be made, so it never comes to name an unrelated file of the
// process. A folder renamed away still has its links and stays held.
namespace platform::held_roots {

// Judges the folder at `place` again and, when it is usable, holds it through hold(). Called
// on whichever thread looked a deleted folder up, one judge at a time; its own lookups do not
// judge again. `justDeleted`: the first judge since the folder held was found deleted (the
// later ones come while none could be held in its stead).
using JudgeAgain = void (*)(const QString &place, bool justDeleted);

// Holds `fd` (open on a folder just judged; taken over) for the folder whose name the XDG
// folders give as `place`; `known` is the folder's own path, the folder a link of the user's
// own at `place` leads to, or `place` itself. Returns the path that reaches the held folder.
// When another thread held one for `place` first, that one stays and `fd` is closed. When the
// folder held for `place` was deleted and let go, `fd` takes its place and its handed-out
// path, or nothing when it cannot (the deleted folder then stays let go). `judgeAgain` is
// called when the folder held is found deleted.
QString hold(const QString &place, const QString &known, int fd, JudgeAgain judgeAgain);

// The path reaching the folder held for `place`; empty when none is held (none could be held
// since the one held was deleted).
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

// `path`, under a held folder's place or known path, as reached through the held folder
// (through the deleted one, where nothing lands, while none is held in its stead). Any other
// path comes back as it is.
QString reached(const QString &path);

} // namespace platform::held_roots
