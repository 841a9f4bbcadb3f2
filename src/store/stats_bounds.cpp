/*
 * Clamps counts and durations into the bounds the statistics file can hold, and checks whether a
 * day gets a writable key and a date reads back as "last".
 */
#include "store/stats_bounds.h"

#include "store/reference_time.h"
#include "store/report_calendar.h"

#include <algorithm>
#include <cmath>

namespace stats_bounds {

qint64 boundedCount(qint64 n)
{
    return std::clamp<qint64>(n, 0, mostCounted);
}

double boundedSeconds(double seconds)
{
    if (std::isnan(seconds))
        return 0;
    return std::clamp(seconds, 0.0, mostSeconds);
}

bool dayFits(QDate day)
{
    return day.isValid() && day.year() >= firstYear && day.year() <= lastYear;
}

bool dateFits(const QDateTime &date)
{
    // The same round trip through seconds that toFileBytes() requires before writing "last".
    return date.isValid() && dayFits(Report::cal().day(date))
        && reference_time::fromSeconds(reference_time::toSeconds(date)).isValid();
}

} // namespace stats_bounds
