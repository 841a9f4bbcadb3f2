// Fifteen months of invented dictations: busy weekdays, quiet weekends, empty days, failed
// and very short dictations, notebook entries and four named applications. Apart from the
// identifiers the list depends only on `now` (and the time zone): the draws come from a
// seeded generator of our own.
#include "checks/stats_check.h"

#include "store/report_calendar.h"

#include <algorithm>

namespace checks {

namespace {

// 461 days, ending on the day of `now`.
constexpr int dayCount = 461;

class Draws {
public:
    double next()
    {
        // Each draw advances a 64-bit linear congruential state, which wraps modulo 2^64, and
        // keeps its top 53 bits. So next() lies in [0, 1) and below(k) in 0 to k − 1.
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return double(state_ >> 11) / 9007199254740992.0; // 2^53
    }
    int below(int k) { return int(next() * k); }

private:
    quint64 state_ = 20260930ULL;
};

struct App {
    const char *name;
    const char *path;
};

// Index 4 has no name: only dictations drawn on it can become notebook entries, seven times in
// ten.
constexpr App apps[] = {
    {"Mail", "/System/Applications/Mail.app"},
    {"Messages", "/System/Applications/Messages.app"},
    {"Notes", "/System/Applications/Notes.app"},
    {"Google Chrome", "/Applications/Google Chrome.app"},
    {"", ""},
};

} // namespace

QList<Dictation> StatsTest::synthetic(const QDateTime &now)
{
    const ReportCalendar &cal = ::Report::cal();
    const QDate first = cal.day(now).addDays(-(dayCount - 1));
    Draws draw;
    QList<Dictation> list;

    for (int d = 0; d < dayCount; ++d) {
        const QDate date = first.addDays(d);
        const QDateTime day = cal.startOfDay(date);
        // Saturday and Sunday are days 6 and 7. A weekend day gets dictations with probability 0.3
        // and a weekday 0.85, then one to eight of them.
        const bool weekend = date.dayOfWeek() >= Qt::Saturday;
        if (!(draw.next() < (weekend ? 0.3 : 0.85)))
            continue;
        const int tries = draw.below(8) + 1;
        for (int t = 0; t < tries; ++t) {
            const QDateTime when = day.addMSecs(qint64(draw.next() * 86399.0 * 1000.0));
            // Times still ahead of `now` on the last day are dropped, though their draw is spent.
            if (when >= now)
                continue;
            const App &app = apps[draw.below(5)];
            const int words = draw.below(80) + 1;
            const bool failed = draw.next() < 0.05;
            double seconds = 0.5;
            if (!(draw.next() < 0.1))
                seconds = words / (draw.next() * 60.0 + 120.0) * 60.0;
            std::optional<bool> note;
            if (app.name[0] == '\0' && draw.next() < 0.7)
                note = true;

            Dictation x;
            x.date = when.toUTC();
            x.text = failed ? QString() : QStringLiteral("mot ").repeated(words);
            x.seconds = seconds;
            x.appName = QString::fromUtf8(app.name);
            x.appPath = QString::fromUtf8(app.path);
            if (failed)
                x.status = QStringLiteral("failed");
            x.note = note;
            list.append(x);
        }
    }
    // Newest first; equal dates keep the order they were drawn in.
    std::stable_sort(
        list.begin(), list.end(), [](const Dictation &a, const Dictation &b) { return a.date > b.date; });
    return list;
}

} // namespace checks
