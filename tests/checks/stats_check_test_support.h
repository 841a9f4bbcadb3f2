#pragma once

// Helpers of the statistics check's tests: a time zone for the length of a test, the
// committed data folder copied into the test's home, and the lines a check printed.
#include "checks/stats_check.h"

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>

namespace stats_check_test {

// Sets TZ (and the shared calendar) for its lifetime, then puts the previous zone back.
class Zone {
public:
    explicit Zone(const char *zone);
    ~Zone();
    Zone(const Zone &) = delete;
    Zone &operator=(const Zone &) = delete;

private:
    QByteArray saved_;
    bool had_ = false;
};

// A wall-clock moment in the zone now in force.
QDateTime local(int year, int month, int day, int hour, int minute = 0);

// The committed folder (history only, one recording) copied to `target`.
void copyFixture(const QString &target);
QString fixtureFolder();

// Collects printed lines.
struct Lines {
    QStringList lines;
    checks::StatsTest::Print print()
    {
        return [this](const QString &line) { lines.append(line); };
    }
};

// Every file and link under `folder` (relative path → bytes, or "-> target" for a link),
// to prove that a run wrote, removed or changed nothing.
QMap<QString, QByteArray> snapshot(const QString &folder);

QByteArray readAll(const QString &path);
void writeAll(const QString &path, const QByteArray &bytes);

Dictation dictation(const QDateTime &date, const QString &text, const QString &app = QStringLiteral("Notes"));

} // namespace stats_check_test
