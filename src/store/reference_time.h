#pragma once

#include <QDateTime>

// Dates in the data files are seconds since 2001-01-01 00:00:00 UTC, with fraction.
namespace reference_time {

double toSeconds(const QDateTime &date);
QDateTime fromSeconds(double seconds);

} // namespace reference_time
