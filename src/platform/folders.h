#pragma once

#include <QString>

// Where Parlio keeps its files. Every folder that holds user data is private (mode 0700):
// whoever creates it first creates it that way, and a wider mode found later is narrowed.
//
// A folder Parlio owns that turns out to be a symbolic link, something other than a folder,
// or another user's is refused: nothing is read, written or deleted in it for the rest of
// the run (a sweep through a linked audio folder would empty whatever folder the link names).
// The first refusal of each folder is said once in the log.
//
// The user's own folders are the exception: the data, settings and state folders are where
// the user's XDG folders say, and a user who keeps them on another disk or in a synced
// folder puts a link of their own there. Such a link, this user's, is followed one step to
// the folder it names, which is judged as the folder itself would be (this user's, made when
// missing, its mode narrowed to 0700) and must also be closed to other writers, since it was
// not made for Parlio alone. Links inside Parlio's folders (recordings, models, scratch
// folders) and at the scratch folder's name are never followed.
//
// Each of those three folders is judged once, at its first claim, and the folder judged is
// held open for the rest of the run (platform/held_roots.h): it is handed out as a path that
// reaches that very folder ("/proc/self/fd/<n>"), so every later read and write lands in it
// even when somebody renames it and puts another folder at its name. Such a path means
// nothing outside this process: knownPath() gives back the path the user knows, for
// whatever is shown, logged, written in a file or given to another program. A held folder
// that is deleted is let go at the next lookup that leads to a path under it: the folder at its
// name is judged again as at the start (made when missing, refused when it must be), at that
// lookup and every later one until a folder is held in its stead (a refusal found there holds
// only until the next look). The same path handed out before reaches the folder held then, so
// the changes kept in memory land there at the next try, and TakenUp
// (platform/folder_taken_up.h) tells whoever keeps the folder's files in memory to write them
// all again. A folder moved away is not deleted and stays held.
namespace platform::folders {

// Why a folder of Parlio's cannot be used.
enum class Refusal {
    None, // usable
    Link, // a symbolic link that is not followed stands at its name
    NotAFolder, // a file (or anything else) stands at its name
    OtherOwner, // a folder of another user
    OpenToOthers, // the folder a link leads to lets other users write in it
    Unmade, // missing and could not be created (no room, no right); tried again at next use
    Closed, // this user's folder, which this user may not open (its mode, or a folder above it
            // closed); tried again at next use, since the user may open it again
};

// Whether `refusal` holds for the rest of the run (Link, NotAFolder, OtherOwner, OpenToOthers)
// rather than until the next look (Unmade, Closed).
bool holdsForTheRun(Refusal refusal);

// $XDG_CONFIG_HOME/Parlio, or the folder the user's own link there leads to: the settings
// files. Claimed (made when missing) and held; when refused, the path at its name, which the
// settings store finds refused at its own claim.
QString configDir();

// $XDG_DATA_HOME/Parlio, as it would be; nothing is checked or created, a link not followed.
QString supportPath();
// The same, claimed and held: history, statistics, recordings, session. Empty when refused.
QString supportDir();

// $XDG_STATE_HOME/Parlio (default ~/.local/state/Parlio), as it would be; nothing is checked
// or created, a link not followed.
QString statePath();
// The same, claimed and held: state that must outlive a reboot, such as the marker of a
// muted output. Empty when it cannot be had.
QString stateDir();

// `path`, handed out by the functions above or made from what they hand out, as the user
// knows it (the folder's own path in place of the held folder's name); any other path as it
// is. For log lines, texts on screen, paths kept in files and paths given to other programs.
QString knownPath(const QString &path);
// The reverse: a path under the data, settings or state folder as the user knows it (or
// under its place, when that is a link of the user's own), reached through the held folder.
// For a path read back from a file.
QString reachedPath(const QString &path);

// A private per-user scratch folder: $XDG_RUNTIME_DIR/parlio, else parlio-<uid> in the
// temporary folder ($TMPDIR when it names a folder nobody else can move this user's folders
// out of, as /tmp with its sticky bit, else /tmp; the refusal of $TMPDIR is said once in the
// log). Returns an empty text when no safe folder can be had (for instance one owned by
// somebody else already sits at that name, or its parent lets others move it).
QString privateTempDir();

// Tests only: the folder that stands for /tmp. Undone after each test.
void setSystemTempForTests(const QString &path);

// Where a run writes its passing files (a take, its pieces, a meeting's live and gap
// folders): privateTempDir(), or, when that folder is refused, a folder of this run alone
// beside it, under $XDG_RUNTIME_DIR or else the temporary folder ("parlio-secours-" and six
// letters or digits, 0700), made at the first need, held for the rest of the run and removed
// at its end. Empty when neither can be had. Any thread.
QString scratchDir();
// Removes the run-alone scratch folders of this user that killed runs left where this run
// would make its own; folders other runs still hold stay. How many went.
int sweepAbandonedScratch();

// Makes `path` (an absolute path) a private folder of this user: creates it and any missing
// parents when it is missing (the folder itself 0700), narrows a wider mode to 0700, and
// refuses it when it is a link, not a folder, or another user's. Only the last component is
// looked at, the parents being not Parlio's, but a folder inside one refused earlier in the
// run is refused with it (callers claim the support folder before the folders inside). A
// refusal that holdsForTheRun() holds for the rest of the run, whatever later stands there, but
// for the place of a data, settings or state folder deleted while held, which is judged
// afresh at each lookup until a folder is held there again.
// At the name of the data, settings or state folder, the user's own link is followed as
// described above (its missing target is made, not the target's parents), and a folder found
// usable there is held: later claims of it, by whichever of its paths, find it usable
// without looking at its name again (until it is deleted), and a folder inside it is judged
// through it.
Refusal claimFolder(const QString &path);

// claimFolder(path) == Refusal::None.
bool ensurePrivateDir(const QString &path);

// What the last claim of `path` in this run found; None when it was never claimed.
Refusal refusalOf(const QString &path);

// `path` as its refusal is told, in the log and on screen: the user's own link at its name
// with the folder it led to when it was judged ("<link> → <folder>"), else the path itself.
QString refusedFolderName(const QString &path);

// The refusal in a few French words for the log ("lien", "pas un dossier"…).
QString refusalWords(Refusal refusal);
// The refusal as a clause for a line on screen: "le dossier <which> est un lien", "« <name> »
// n'est pas un dossier"…; empty for None.
QString refusalReason(Refusal refusal, const QString &which, const QString &name);

} // namespace platform::folders
