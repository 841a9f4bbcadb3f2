#pragma once

#include <QDateTime>

// Dates in the data files are seconds since 2001-01-01 00:00:00 UTC, with fraction.
namespace reference_time {

double toSeconds(const QDateTime &date);
// toSeconds(date) brought within what fromSeconds reads: a file written with it never holds a
// date its reader refuses. A date further away than fromSeconds reaches gives the nearest one
// it reaches.
double storableSeconds(const QDateTime &date);
// An invalid QDateTime for a value no date can be (not finite, or thousands of years away).
QDateTime fromSeconds(double seconds);

} // namespace reference_time
