#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

// The one calendar of all day arithmetic: which day a dictation belongs to, what today,
// yesterday and this week are, and how a day is written as a key. Statistics, figures,
// reports and the exchange with the user's other computers all go through it, so they
// always agree on where a day starts.
//
// Gregorian, French locale, weeks start on Monday and the first week of a year has at
// least four days (ISO weeks). The time zone is the system's zone when the calendar is
// first used and stays so for the run: days keep their keys even if the zone changes
// while the program runs; a new zone is taken into account after a restart.
class ReportCalendar {
public:
    explicit ReportCalendar(QTimeZone zone);

    QTimeZone timeZone() const { return m_zone; }
    QLocale locale() const { return m_locale; }
    static constexpr Qt::DayOfWeek firstWeekday = Qt::Monday;
    static constexpr int minimumDaysInFirstWeek = 4;

    // The calendar day that contains `moment`.
    QDate day(const QDateTime &moment) const;
    // The first instant of `day` (00:00, or the first existing time when the clocks skip it).
    QDateTime startOfDay(QDate day) const;
    // The first instant of the day that contains `moment`.
    QDateTime startOfDay(const QDateTime &moment) const { return startOfDay(day(moment)); }
    // `moment` moved by whole calendar days, keeping its wall-clock time: a day of 23 or
    // 25 hours counts as one day.
    QDateTime addDays(const QDateTime &moment, int days) const;
    // `moment` expressed in the calendar's zone (same instant).
    QDateTime inZone(const QDateTime &moment) const { return moment.toTimeZone(m_zone); }

    // Monday of the week that contains `day`.
    static QDate startOfWeek(QDate day);
    // Week number of `day`; `weekYear` receives the year the week belongs to.
    static int weekOfYear(QDate day, int *weekYear = nullptr) { return day.weekNumber(weekYear); }

private:
    QTimeZone m_zone;
    QLocale m_locale;
};

// Home of the shared calendar. The reports use it as well as the store.
class Report {
public:
    Report() = delete;

    // The shared calendar, made on first use with the system's time zone of that moment.
    static const ReportCalendar &cal();

    // Forgets the calendar so the next use captures the zone again. Tests only: they set
    // TZ explicitly and must not inherit the zone of an earlier test.
    static void resetCalendarForTesting();
};
