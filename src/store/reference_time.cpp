#include "store/reference_time.h"

#include <algorithm>
#include <cmath>

namespace reference_time {

namespace {
// 2001-01-01T00:00:00Z in milliseconds since the Unix epoch.
constexpr qint64 referenceEpochMs = 978307200000LL;
constexpr double mostSeconds = 1e11;
} // namespace

double toSeconds(const QDateTime &date)
{
    return static_cast<double>(date.toMSecsSinceEpoch() - referenceEpochMs) / 1000.0;
}

double storableSeconds(const QDateTime &date)
{
    // Clamped as milliseconds, before the subtraction, which the far ends of QDateTime's range
    // would overflow.
    constexpr qint64 mostMs = static_cast<qint64>(mostSeconds) * 1000;
    const qint64 ms
        = std::clamp(date.toMSecsSinceEpoch(), referenceEpochMs - mostMs, referenceEpochMs + mostMs);
    return static_cast<double>(ms - referenceEpochMs) / 1000.0;
}

QDateTime fromSeconds(double seconds)
{
    // Beyond about 3,000 years either side there is no date a file of ours can mean, and the
    // conversion below would overflow: such a value reads as no date.
    if (!std::isfinite(seconds) || std::abs(seconds) > mostSeconds)
        return {};
    const double ms = std::round(seconds * 1000.0);
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(ms) + referenceEpochMs, Qt::UTC);
}

} // namespace reference_time
