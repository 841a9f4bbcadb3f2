#pragma once

#include <QDate>
#include <QDateTime>
#include <QtGlobal>

// What "stats.json" can hold, one definition for the counting, the writing and the reading.
// The file is the only lasting record of past days and a file that does not read whole is set
// aside, so a value it cannot hold must never be counted, let alone written: the counting
// keeps every figure within these bounds and leaves out a dictation the file cannot place.
namespace stats_bounds {

// No person dictates more in a lifetime: a count or a duration beyond these is damage, and
// keeping to them keeps every sum of days and hours far from overflowing.
inline constexpr qint64 mostCounted = 1'000'000'000'000;
inline constexpr double mostSeconds = 1e12;

// Day keys are written with four digits for the year ("yyyy-MM-dd"); there is no year 0.
inline constexpr int firstYear = 1;
inline constexpr int lastYear = 9999;

constexpr bool countFits(qint64 n)
{
    return n >= 0 && n <= mostCounted;
}

// Not a number never fits.
constexpr bool secondsFit(double seconds)
{
    return seconds >= 0 && seconds <= mostSeconds;
}

qint64 boundedCount(qint64 n);
// The nearest duration that fits; not a number gives 0.
double boundedSeconds(double seconds);

bool dayFits(QDate day);
// Whether a dictation at `date` can be counted: the day that holds it has a key the file can
// hold, and the date itself reads back as "last".
bool dateFits(const QDateTime &date);

} // namespace stats_bounds
