#pragma once

// What the store benchmarks measure on: realistic dictations, ten years of statistics, and
// support folders holding them.
#include "store/dictation.h"
#include "store/stats.h"

#include <QDateTime>

namespace store_bench {

// Two hours of dictations back to back, one every 7 s: about a thousand records.
constexpr int twoHoursFull = 7200 / 7;
constexpr int tenYearsOfDays = 3653;

// A realistic record made `i` × 7 s before `now`: a sentence or two, application known,
// kept audio.
Dictation sample(int i, const QDateTime &now);

// Ten years of days, five applications a day, six dictations each over the working hours.
const Stats &tenYears();

// A fresh support folder, set as the store's, holding a history of `records` dictations
// made over two hours (with their recordings when `withAudio`) and statistics counting
// them, on top of ten years of days when `withTenYears`.
void prepareFolder(int records, bool withTenYears = false, bool withAudio = false);

} // namespace store_bench
