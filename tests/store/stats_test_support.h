#pragma once

// Helpers shared by the statistics tests: a time zone set for the test's duration and
// dictation records dated on the clock of that zone.
#include "store/dictation.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace stats_test {

// The zone every statistics test starts in (set before each test, calendar forgotten).
inline const char *const defaultZone = "Europe/Paris";

// Sets TZ and makes the shared calendar capture it again at its next use.
void useZone(const char *zone);
// Sets TZ without touching the calendar: the zone changes "while the program runs".
void changeSystemZone(const char *zone);

// A wall-clock time in the calendar's zone.
QDateTime at(int year, int month, int day, int hour = 12, int minute = 0, int second = 0);

// A successful dictation of `words` words lasting `seconds` at `date`.
Dictation dictation(const QDateTime &date, int words = 3, double seconds = 2.0,
    const QString &appName = QStringLiteral("Mail"),
    const QString &appPath = QStringLiteral("/usr/share/applications/mail.desktop"));

// Reads a file once the store's writes under way have finished.
QByteArray readAll(const QString &path);
void writeAll(const QString &path, const QByteArray &bytes);

} // namespace stats_test
