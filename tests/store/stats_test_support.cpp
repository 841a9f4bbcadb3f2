/*
 * Each test is made to start in the default zone through test_support::onEachTest, dates are built
 * in the zone of the shared calendar, and dictations are built with a text of exactly as many
 * words as asked. Reads first wait for the store's background writes, so a test never compares
 * bytes the store is still writing.
 */
#include "stats_test_support.h"

#include "store/report_calendar.h"
#include "store/store.h"

#include "support/temp_home.h"

#include <QFile>
#include <QStringList>

#include <ctime>

namespace stats_test {

namespace {

// Initialising this constant when the program loads registers the zone reset before any test runs,
// without a main or a fixture having to call it.
const bool registered = [] {
    test_support::onEachTest([] { useZone(defaultZone); });
    return true;
}();

} // namespace

void changeSystemZone(const char *zone)
{
    qputenv("TZ", zone);
    // tzset() makes the C library read TZ again; the calendar keeps the zone it already captured
    // until useZone resets it.
    tzset();
}

void useZone(const char *zone)
{
    changeSystemZone(zone);
    Report::resetCalendarForTesting();
}

QDateTime at(int year, int month, int day, int hour, int minute, int second)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Report::cal().timeZone());
}

Dictation dictation(
    const QDateTime &date, int words, double seconds, const QString &appName, const QString &appPath)
{
    Dictation d;
    d.date = date.toUTC();
    QStringList text;
    // Every word is the same token joined by single spaces, so the text holds exactly `words`
    // words, and zero gives an empty text.
    for (int i = 0; i < words; ++i)
        text.append(QStringLiteral("mot"));
    d.text = text.join(u' ');
    d.seconds = seconds;
    d.appName = appName;
    d.appPath = appPath;
    return d;
}

QByteArray readAll(const QString &path)
{
    Store::flush(); // the store writes in the background
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

} // namespace stats_test
