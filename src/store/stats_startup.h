#pragma once

#include "store/stats.h"

#include <QDateTime>
#include <QList>
#include <QString>

struct Dictation;

// What the store learns from opening its statistics file at start-up.
struct StatsStartup {
    Stats stats;
    // The statistics are known to count the whole history: from now on the store writes
    // "stats.json" after every change and tells the statistics sync. Stays false when
    // neither the file nor a rebuild could be trusted; the file is then left untouched
    // for the whole run.
    bool counted = false;
    // The result of the write, or true when nothing needed writing back.
    bool statsSaved = false;
};

// Loads "stats.json", catches it up with the records of `history` that are newer than
// its last counted date, or — when the file is missing or unreadable — moves an
// unreadable file aside as "stats-illisible-<unix seconds>.json", keeps every day of it
// that reads whole and counts the history's records that those days do not hold (all of
// them when nothing could be kept). `history` holds only the records that may be counted
// (migrated records left out by the caller). `historyUnreadable`: the history file could
// neither be read nor moved aside, so an unreadable statistics file must not be replaced by a
// rebuild.
// `now` dates today's translated count and the name of a file moved aside.
StatsStartup loadStatsAtStartup(
    const QString &statsFile, const QList<Dictation> &history, bool historyUnreadable, const QDateTime &now);
