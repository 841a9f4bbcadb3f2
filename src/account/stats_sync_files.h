#pragma once

#include "store/remote_day.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// The two files of the statistics sync in the support folder. Both are written whole and
// atomically, 0600 from their first byte; a failure leaves the previous file in place. With
// the support folder refused their paths are empty and nothing is read or written.
namespace stats_sync_files {

// "stats-envoi.json": {"jours": [day keys, ascending], "reprise": Boolean}.
struct Pending {
    QSet<QString> days;
    bool backfilled = false;
};

QString pendingPath();
QString othersPath();

// Nothing when the file is missing or "jours" is not an array of strings; "reprise"
// counts only when it is the Boolean true.
std::optional<Pending> readPending(const QString &path);
bool writePending(const QString &path, const Pending &pending);

// "stats-autres.json": the rows of the last successful download, as received.
std::optional<QList<RemoteDay>> readOthers(const QString &path);
bool writeOthers(const QString &path, const QList<RemoteDay> &rows);

} // namespace stats_sync_files
