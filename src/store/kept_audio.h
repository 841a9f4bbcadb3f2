#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

// The folder of kept recordings, "audio" inside the support folder. A recording is kept
// as "<ID>.m4a", a byte-for-byte copy of the take the coordinator hands over.
namespace kept_audio {

// The folder under `supportDir`, created private (0700) with the support folder when missing.
// Empty when either is refused (a link, not a folder, another user's): no recording is then
// kept, listed or removed, and the folder is not looked into.
QString folder(const QString &supportDir);

// What this run does not keep and why, for the history page: the recordings when only their
// folder is refused ("Enregistrements non conservés : le dossier audio est un lien."), the
// history, the statistics and the recordings when the support folder is ("Historique,
// statistiques et enregistrements non conservés : le dossier de Parlio « ~/.local/share/Parlio
// → /mnt/partage/Parlio » appartient à un autre utilisateur.", the folder named as the user
// knows it); empty while both are usable. An empty `supportDir` stands for the application's
// support folder, refused at the start. A `supportDir` refused now was deleted while held:
// what the store holds waits in memory ("Historique, statistiques et enregistrements gardés en
// mémoire : « ~/.local/share/Parlio » n'est pas un dossier."), as the recordings do while their
// folder cannot be made ("Enregistrements gardés en mémoire : le dossier audio ne peut pas être
// créé.").
QString refusal(const QString &supportDir);

// Whether recordings are refused for the rest of the run in `supportDir`: its audio folder is
// a link, not a folder, or another user's. A folder that cannot be written or made for now, or
// a support folder deleted and not yet made again, is not: a recording waits in memory.
bool refusedForTheRun(const QString &supportDir);

// The name a recording is kept under: "<ID>.m4a".
QString fileName(const QUuid &id);

// The bytes of a recording to keep, or nothing when it is not a file that can be read.
// The copy is written whole over "<ID>.m4a" (store::replaceFile), so a failed copy leaves
// an earlier recording kept under the same id intact.
std::optional<QByteArray> read(const QString &recording);

// Names of every entry of the folder, hidden ones included; empty when it cannot be listed
// (or is not a folder of this user's).
QSet<QString> list(const QString &folder);

// Deletes, apart from the `protectedNames`: entries older than seven days, and entries
// older than two hours that `referenced` does not name. An entry whose date cannot be
// read is 0 s old; one dated in the future is younger than 0 s and stays. Everything goes
// through the folder opened without following a link: a link among the entries is removed
// itself, a folder among them with what it holds, never what a link names.
void sweep(const QString &folder, const QSet<QString> &referenced, const QSet<QString> &protectedNames,
    const QDateTime &now);

// A bare file name: no folder part, not "." or "..".
bool isPlainName(const QString &name);

// Removes one entry of the folder (a link itself, never what it names), ignoring a
// failure. A name that is not a plain file name is left alone.
void remove(const QString &folder, const QString &name);

} // namespace kept_audio
