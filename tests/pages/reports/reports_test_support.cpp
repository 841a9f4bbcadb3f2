#include "reports_test_support.h"

#include "store/prefs.h"
#include "store/report_calendar.h"
#include "store/store.h"

#include "support/temp_home.h"

#include <QStringList>
#include <QTimeZone>

#include <ctime>
#include <deque>

namespace reports_test {

namespace {

const bool registered = [] {
    // The calendar of the last test went with it: the next one is made in this zone.
    test_support::onEachTest([] {
        qputenv("TZ", "Europe/Paris");
        ::tzset();
    });
    return true;
}();

} // namespace

QDateTime at(int year, int month, int day, int hour, int minute)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone("Europe/Paris"));
}

const QDateTime wednesday = at(2025, 2, 5, 15);

Tally tally(qint64 words, qint64 count, double speak)
{
    return Tally{words, count, speak, words, speak};
}

DayStats day(const Tally &total)
{
    DayStats d;
    d.total = total;
    return d;
}

void put(Stats &stats, QDate date, const DayStats &day)
{
    stats.days.insert(date, day);
    stats.all += day.total;
}

Dictation dictation(const QDateTime &date, int words, double seconds, const QString &appName)
{
    Dictation d;
    d.date = date.toUTC();
    QStringList text;
    for (int i = 0; i < words; ++i)
        text.append(QStringLiteral("mot"));
    d.text = text.join(u' ');
    d.raw = d.text;
    d.seconds = seconds;
    d.appName = appName;
    d.appPath = QStringLiteral("/usr/share/applications/") + appName.toLower() + QStringLiteral(".desktop");
    return d;
}

std::unique_ptr<Store> storeAt(const QDateTime &now, const QList<Dictation> &records)
{
    // Each store keeps its clock's address: the clocks live as long as the test program.
    static std::deque<platform::FixedClock> clocks;
    auto store = std::make_unique<Store>(clocks.emplace_back(now));
    for (const Dictation &d : records)
        store->add(d);
    return store;
}

} // namespace reports_test
