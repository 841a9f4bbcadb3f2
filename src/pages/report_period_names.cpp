/*
 * Maps each report period to and from the text the period picker uses. periodFromRaw tries every
 * period's rawValue in turn, so the two functions stay inverse over all four periods.
 */
#include "pages/report_period_names.h"

namespace pages {

QString rawValue(hub::ReportPeriod period)
{
    switch (period) {
    case hub::ReportPeriod::Day:
        return QStringLiteral("day");
    case hub::ReportPeriod::Week:
        return QStringLiteral("week");
    case hub::ReportPeriod::Month:
        return QStringLiteral("month");
    case hub::ReportPeriod::Year:
        return QStringLiteral("year");
    }
    // Reached only for a value outside the four enumerators, which is written as the week.
    return QStringLiteral("week");
}

std::optional<hub::ReportPeriod> periodFromRaw(const QString &raw)
{
    for (hub::ReportPeriod period : allPeriods()) {
        if (rawValue(period) == raw)
            return period;
    }
    return std::nullopt;
}

QList<hub::ReportPeriod> allPeriods()
{
    return {
        hub::ReportPeriod::Day, hub::ReportPeriod::Week, hub::ReportPeriod::Month, hub::ReportPeriod::Year};
}

} // namespace pages
