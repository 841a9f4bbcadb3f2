/*
 * Generates about fifteen months of pseudo-random dictations from a single DemoRandom sequence,
 * one day at a time from 460 days before today's start up to today. Each day is kept or skipped by
 * one draw; a kept day gets a count of dictations, each with an hour, minute, length, speaking
 * rate and application drawn in a fixed order. Dictations that fall within the last 24 hours are
 * dropped before their remaining draws, so later values depend on now. The result is sorted newest
 * first.
 */
#include "checks/demo_apps.h"
#include "checks/demo_data.h"
#include "checks/demo_random.h"

#include "store/report_calendar.h"

#include <algorithm>
#include <array>

namespace checks {

namespace {

// The weights of appMix add up to 1.0 (0.3 + 0.25 + 0.2 + 0.12 + 0.1 + 0.03).
struct AppShare {
    const char *name;
    const char *path;
    double weight;
};

// The application mix of the generated days; the nameless row is the notebook.
constexpr std::array<AppShare, 6> appMix{{
    {demo_apps::mail.name, demo_apps::mail.entry, 0.3},
    {demo_apps::messages.name, demo_apps::messages.entry, 0.25},
    {demo_apps::browser.name, demo_apps::browser.entry, 0.2},
    {demo_apps::notes.name, demo_apps::notes.entry, 0.12},
    {demo_apps::writer.name, demo_apps::writer.entry, 0.1},
    {"", "", 0.03},
}};

constexpr int historyDays = 461;

// Subtracts each weight until the draw falls below one: 0.6 goes to 0.3, then to 0.05, which is
// below 0.2, so the browser is picked. A draw left at or above every remaining weight falls back
// to the first row.
const AppShare &pickApp(double draw)
{
    double r = draw;
    for (const AppShare &row : appMix) {
        if (r < row.weight)
            return row;
        r -= row.weight;
    }
    return appMix.front();
}

bool isWeekend(QDate day)
{
    return day.dayOfWeek() == Qt::Saturday || day.dayOfWeek() == Qt::Sunday;
}

} // namespace

QList<Dictation> syntheticHistory(const QDateTime &now)
{
    const ReportCalendar &cal = Report::cal();
    // Day 0 starts 460 days before today's start, so d = 460 is today.
    const QDateTime start = cal.addDays(cal.startOfDay(now), -(historyDays - 1));
    const QDateTime newest = now.addSecs(-86400);
    DemoRandom random;
    QList<Dictation> list;
    for (int d = 0; d < historyDays; ++d) {
        const QDateTime day = cal.addDays(start, d);
        const double u1 = random.next();
        // A weekday is kept when its draw is below 0.85 and a weekend day when it is below 0.3.
        if (u1 >= (isWeekend(cal.day(day)) ? 0.3 : 0.85))
            continue;
        // base grows linearly from 0.35 on day 0 to 1.0 on day 460, so the count tops out at
        // int(0.35 × 9) + 1 = 4 on the first day and at 9 on the last.
        const double base = (d * 0.65) / 460 + 0.35;
        const int count = int(base * (random.next() * 9)) + 1;
        for (int k = 0; k < count; ++k) {
            const double u3 = random.next();
            const double u4 = random.next();
            const double u5 = random.next();
            // u3 × u4 × 12 + u5 × 3 lies in [0, 15), so hours run from 8 to 22; the product skews
            // them toward the morning.
            const int hour = int((u3 * u4) * 12 + u5 * 3) + 8;
            const int minute = int(random.next() * 60);
            // Minutes are added as elapsed time, as the calendar adds them.
            const QDateTime date = day.addSecs(qint64(hour * 60 + minute) * 60);
            // Only dates strictly before now minus 24 hours are kept.
            if (!(date < newest))
                continue;
            const double uA = random.next();
            const double uB = random.next();
            // With one draw in ten the length is 150 to 299 words; otherwise it is 10 to 69.
            const int words = uA < 0.1 ? int(uB * 150) + 150 : int(uB * 60) + 10;
            const double uC = random.next();
            const AppShare &app = pickApp(random.next());

            Dictation dictation;
            dictation.date = date.toUTC();
            dictation.text = QStringLiteral("mot ").repeated(words);
            // The rate is 125 to 165 words a minute: 100 words at uC = 0.5 gives 145 a minute, so
            // about 41.4 s.
            dictation.seconds = (words / (uC * 40 + 125)) * 60;
            dictation.appName = QString::fromUtf8(app.name);
            dictation.appPath = QString::fromUtf8(app.path);
            // The nameless row of the mix becomes a note.
            if (dictation.appName.isEmpty())
                dictation.note = true;
            list.append(dictation);
        }
    }
    std::stable_sort(
        list.begin(), list.end(), [](const Dictation &a, const Dictation &b) { return a.date > b.date; });
    return list;
}

} // namespace checks
