#pragma once

#include "hub/types/report_period.h"
#include "store/stats_tally.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

struct Stats;

namespace pages {

// Minutes saved by a tally: its words typed at 50 words a minute, less the time spent
// speaking them, never below 0 and not rounded. The one measure of time saved of the
// reports: it ranks the best bucket and the applications and sizes the bars.
double savedMinutes(const Tally &tally);

// The best hour (day reports) or day (other reports) of a report.
struct ReportBest {
    QDateTime start;
    Tally tally;
    friend bool operator==(const ReportBest &, const ReportBest &) = default;
};

// One application of a report, or the "Autres apps" line that sums the rest.
struct ReportApp {
    QString name;
    QString path;
    Tally tally;
    friend bool operator==(const ReportApp &, const ReportApp &) = default;
};

// A report of time saved for one day, week, month or year, `offset` periods away from the
// period that contains `now` (0 that period, -1 the one before). A plain value computed
// from the statistics on demand: the report page builds one at each drawing, the checks
// compare them field by field. Every date step goes through the shared calendar
// (::Report::cal(), the class that holds it, not this one).
struct Report {
    hub::ReportPeriod period = hub::ReportPeriod::Week;
    int offset = 0;
    QDateTime start; // first instant of the period
    QDateTime end; // first instant after it
    Tally total; // the days inside the period
    Tally previous; // the days of the whole period before
    QList<QDateTime> bucketStarts; // hours of a day, days of a week or month, months of a year
    QList<Tally> buckets; // one per start
    std::optional<ReportBest> best;
    QList<ReportApp> apps; // ranked by time saved, at most 6
    int days = 1; // calendar days covered so far (see the .cpp)
    QDateTime now;
    bool canGoBack = false; // the statistics hold a day before `start`

    Report() = default;
    // Reads only `stats.days` and the shared calendar; no side effect.
    Report(const Stats &stats, hub::ReportPeriod period, int offset, const QDateTime &now);

    friend bool operator==(const Report &, const Report &) = default;
};

} // namespace pages
