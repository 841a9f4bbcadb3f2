// The two sides of the exchange with the user's other computers that belong to the
// statistics: a local day in compact form, and the other computers' days added for display.
#include "store/day_numbers.h"
#include "store/remote_day.h"
#include "store/report_calendar.h"
#include "store/stats.h"

#include <algorithm>
#include <cmath>

namespace {

// Upload bounds of one day.
constexpr qint64 maxWords = 200000;
constexpr qint64 maxDictations = 20000;
constexpr double maxSeconds = 86400; // one day

// Adds words, dictations and seconds to a tally; seconds of at least 1 also count as timed.
Tally remoteTally(qint64 words, qint64 dictations, qint64 seconds)
{
    Tally t;
    t.words = words;
    t.count = dictations;
    t.speak = static_cast<double>(seconds);
    if (seconds >= 1) {
        t.timedWords = words;
        t.timedSecs = static_cast<double>(seconds);
    }
    return t;
}

} // namespace

DayNumbers Stats::numbers(const QDateTime &date) const
{
    DayNumbers n;
    const auto day = days.constFind(Report::cal().day(date));
    if (day == days.cend())
        return n;
    n.mots = std::clamp<qint64>(day->total.words, 0, maxWords);
    n.dictees = std::clamp<qint64>(day->total.count, 0, maxDictations);
    const double seconds = std::round(day->total.speak);
    n.secondes = std::isnan(seconds) ? 0 : static_cast<qint64>(std::clamp(seconds, 0.0, maxSeconds));
    for (auto it = day->hours.cbegin(); it != day->hours.cend(); ++it) {
        const auto hour = day_numbers::hourNumber(it.key());
        if (!hour || *hour < 0 || *hour > 23 || it->count < 1)
            continue;
        n.heures.insert(QString::number(*hour),
            HourCount{std::max<qint64>(it->words, 0), it->count,
                std::max<qint64>(day_numbers::roundSeconds(it->speak), 0)});
    }
    return n;
}

Stats Stats::merged(const QList<RemoteDay> &rows) const
{
    Stats copy = *this;
    for (const RemoteDay &row : rows) {
        const DayNumbers &n = row.numbers;
        if (n.dictees < 1)
            continue;
        const auto date = keyFormat().parseDay(row.jour);
        if (!date)
            continue;
        DayStats &day = copy.days[*date];
        const Tally added = remoteTally(n.mots, n.dictees, n.secondes);
        day.total += added;
        for (auto it = n.heures.cbegin(); it != n.heures.cend(); ++it) {
            const auto hour = day_numbers::hourNumber(it.key());
            if (!hour || *hour < 0 || *hour > 23 || (it->m <= 0 && it->d <= 0))
                continue;
            day.hours[QString::number(*hour)] += remoteTally(it->m, it->d, it->s);
        }
        copy.all += added;
    }
    return copy;
}
