#pragma once

// Shared by the report and home tests: a fixed zone (Europe/Paris) for every test, dates
// on its clock, and statistics written day by day.
#include "store/dictation.h"
#include "store/stats.h"
#include "store/store.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>

namespace reports_test {

// A wall-clock time in Europe/Paris (the zone every test of this folder runs in).
QDateTime at(int year, int month, int day, int hour = 12, int minute = 0);

// Wednesday 5 February 2025, 15:00: "now" for the figures, mid-week and mid-month.
extern const QDateTime wednesday;

// A tally of `count` dictations, `words` words, `speak` seconds, all longer than 1 s.
Tally tally(qint64 words, qint64 count = 1, double speak = 0);

// A day of the statistics whose total is `total`, with no hour or application.
DayStats day(const Tally &total);

// Adds `day` under `date` and adds its total to `all`.
void put(Stats &stats, QDate date, const DayStats &day);

// A successful dictation of `words` words lasting `seconds`, made at `date`.
Dictation dictation(
    const QDateTime &date, int words, double seconds = 2.0, const QString &appName = QStringLiteral("Mail"));

// A store on the test's private support folder whose clock always reads `now`, holding
// `records` (added oldest first, so they are counted in the statistics).
std::unique_ptr<Store> storeAt(const QDateTime &now, const QList<Dictation> &records = {});

} // namespace reports_test
