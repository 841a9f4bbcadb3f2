/*
 * Implements the calendar's day arithmetic in its fixed zone and keeps the single shared instance
 * that Report::cal() hands out. The instance is made lazily and registered with the reset
 * registry, so it can be dropped and rebuilt with the zone current at that moment.
 */
#include "store/report_calendar.h"

#include "platform/reset_registry.h"

#include <memory>

// An invalid zone falls back to UTC, so the day arithmetic below has a valid zone to work in.
ReportCalendar::ReportCalendar(QTimeZone zone)
    : m_zone(zone.isValid() ? zone : QTimeZone::utc())
    , m_locale(QLocale::French, QLocale::France)
{
}

QDate ReportCalendar::day(const QDateTime &moment) const
{
    return moment.toTimeZone(m_zone).date();
}

QDateTime ReportCalendar::startOfDay(QDate day) const
{
    return day.startOfDay(m_zone);
}

QDateTime ReportCalendar::addDays(const QDateTime &moment, int days) const
{
    return moment.toTimeZone(m_zone).addDays(days);
}

QDate ReportCalendar::startOfWeek(QDate day)
{
    // dayOfWeek runs from 1 for Monday to 7 for Sunday. With firstWeekday Monday, a Thursday (4)
    // moves back 3 days and a Monday stays put.
    return day.addDays(-(day.dayOfWeek() - firstWeekday));
}

namespace {

std::unique_ptr<ReportCalendar> &sharedCalendar()
{
    static std::unique_ptr<ReportCalendar> calendar;
    return calendar;
}

} // namespace

const ReportCalendar &Report::cal()
{
    auto &calendar = sharedCalendar();
    if (!calendar) {
        // Made with the zone of its first use: a test that changes the zone starts afresh.
        calendar = std::make_unique<ReportCalendar>(QTimeZone::systemTimeZone());
        platform::resets::record(&calendar, [] { sharedCalendar().reset(); });
    }
    return *calendar;
}

void Report::resetCalendarForTesting()
{
    // The registry entry is forgotten before the calendar is dropped.
    platform::resets::forget(&sharedCalendar());
    sharedCalendar().reset();
}
