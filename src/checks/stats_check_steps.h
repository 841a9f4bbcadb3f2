#pragma once

#include "checks/stats_check.h"

class Store;

// Steps of the statistics check's run that stand on their own: the reference taken from
// the statistics file before the store opens it, the manual deletion, the synthetic
// history and the catch-up of a dictation the statistics missed.
namespace checks::stats_steps {

// "stats.json" as the user's figures stood before the take-over, brought up to date with
// the history's counted dictations newer than its last date, the way a store does when it
// opens the folder; nothing when the file is missing or does not read.
std::optional<Stats> statsBefore(const QString &statsPath, const QList<Dictation> &history);

// The home figures of statistics as a store shows them, as of `now`.
StatsTest::Figures figuresOf(const Stats &stats, const QDateTime &now);

// Deletes the newest counted dictation with words from an in-memory copy of the store,
// then adds it back: the total must drop by its words and come back. True when it did or
// there is no such dictation.
bool manualDeletion(const QList<Dictation> &items, const StatsTest::Print &print);

// Fifteen months of invented dictations: statistics saved to "stats-essai.json" in `dir`,
// read back and removed, then every report and the home figures held against the
// reference. True when all agree.
bool syntheticHistory(const QString &dir, const QDateTime &now, const StatsTest::Print &print);

// Takes the newest counted dictation out of "stats.json" as if the statistics had missed
// it, opens the folder twice and expects the first store to count it again and the second
// not to count it twice; "stats.json" gets its bytes back afterwards.
bool catchUp(const QString &dir, const Store &store, const StatsTest::Figures &reference,
    const QDateTime &now, const StatsTest::Print &print);

} // namespace checks::stats_steps
