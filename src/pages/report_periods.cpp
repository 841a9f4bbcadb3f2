/*
 * Date arithmetic for report periods. start finds the first day of the period that holds a day,
 * and step moves such a first day by whole periods, a week being seven days.
 */
#include "pages/report_periods.h"

#include "store/report_calendar.h"

namespace pages::report_periods {

using hub::ReportPeriod;

QDate start(QDate day, ReportPeriod period)
{
    switch (period) {
    case ReportPeriod::Day:
        return day;
    case ReportPeriod::Week:
        return ReportCalendar::startOfWeek(day);
    case ReportPeriod::Month:
        return QDate(day.year(), day.month(), 1);
    case ReportPeriod::Year:
        return QDate(day.year(), 1, 1);
    }
    return day;
}

QDate step(QDate day, ReportPeriod period, int n)
{
    switch (period) {
    case ReportPeriod::Day:
        return day.addDays(n);
    case ReportPeriod::Week:
        // 7LL widens before multiplying, so a large n does not overflow int.
        return day.addDays(7LL * n);
    case ReportPeriod::Month:
        return day.addMonths(n);
    case ReportPeriod::Year:
        return day.addYears(n);
    }
    return day;
}

} // namespace pages::report_periods
