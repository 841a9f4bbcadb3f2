#pragma once

#include "store/dictation.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace platform {
class Clock;
}

#include <optional>

// "history.json": a compact JSON array of records, newest first, rewritten whole.
namespace history_file {

QByteArray encode(const QList<Dictation> &records);
// Every element must decode; one bad element makes the whole array undecodable.
std::optional<QList<Dictation>> decode(const QByteArray &data);
// The records of a damaged file that still decode one by one, in file order: every whole
// record, wherever the damage lies; a byte that is not UTF-8 in a text reads as U+FFFD.
QList<Dictation> salvage(const QString &path);
// Atomic write (temporary file, then rename): a reader never sees half a file.
bool write(const QString &path, const QList<Dictation> &records);

// What the store starts with.
struct Opened {
    QList<Dictation> records;
    // The damaged file could not be moved aside: leave it alone for the whole run.
    bool unreadable = false;
    // The records must be written at once (salvaged or migrated).
    bool needsWrite = false;
};

// Reads `path` (in folder `supportDir`): the records when it decodes; otherwise moves a
// damaged file aside as "history-illisible-<unix seconds>.json" and keeps what still
// decodes; with no file at all, turns the older list of recent texts into records, once
// per installation.
Opened open(const QString &path, const QString &supportDir, const platform::Clock &clock);

// The settings flag, on the settings store the older list of recent texts is read from, that
// records that the list was looked at for the installation's own data folder.
QString migratedFlagKey();

} // namespace history_file
