#pragma once

#include "hub/types/report_period.h"
#include "store/dictation.h"
#include "store/stats.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

class Store;

namespace platform {
class Clock;
}

namespace pages {
struct Report;
}

namespace checks {

// The statistics check: the real history store and daily statistics run over a copy of a
// data folder and over fifteen months of invented dictations, every figure held against a
// reference computed straight from the dictations. A type with no instances: its parts are
// static functions, each in a file of its own (stats_check_*.cpp, sharing_check.cpp).
// Everything runs on the calling (main) thread and reads the clock only where a caller
// hands it a moment.
class StatsTest {
public:
    StatsTest() = delete;

    // Where the check's French lines go, one call per line (stdout for the program).
    using Print = std::function<void(const QString &line)>;
    static Print standardOutput();

    // The seven figures of the home page.
    struct Figures {
        qint64 totalWords = 0;
        qint64 wordsToday = 0;
        qint64 minutesSaved = 0;
        qint64 wpm = 0;
        qint64 streak = 0;
        QList<qint64> week; // seven days, six days ago first
        QStringList apps; // "<name> <words>", best first
        friend bool operator==(const Figures &, const Figures &) = default;
    };

    // A report condensed to text, so a report built from statistics and one computed from
    // the dictations compare field by field.
    struct Digest {
        QString total;
        QString previous;
        QStringList buckets;
        QString best; // "" or "<start in seconds since 1970> <line>"
        QStringList apps; // "<name> <line>", ascending text order
        qint64 days = 0;
        bool canGoBack = false;
        friend bool operator==(const Digest &, const Digest &) = default;
        // "Digest(total: \"…\", previous: …)": how a difference is printed.
        QString text() const;
    };

    // --- the run on a copy of a data folder (stats_check_run.cpp) ---
    // The whole check on `dir`; `clock` gives the run's one present moment. True when
    // every comparison matched. Prints its own lines, refusals included.
    static bool run(const QString &dir, const platform::Clock &clock, const Print &print);
    // The refusal of the user's own data folder (stats_check_guard.cpp): the reason to
    // refuse `dir`, or an empty text when it is a copy that may be changed.
    static QString refusal(const QString &dir);
    // The user's own data folder, worked out without creating it.
    static QString realFolder();

    // --- figures of a store and the comparison table (stats_check_figures.cpp) ---
    // The home figures of `store` as of `now` (the check's moment, never the live clock).
    static Figures current(const Store &store, const QDateTime &now);
    static void table(const Figures &before, const Figures &after, const QString &title, const Print &print);
    static QString show(const QString &label, const QString &left, const QString &right);
    static QString line(const Tally &tally);
    // Entries of the store's audio folder (created when missing); 0 when unlistable.
    static int audioCount();

    // --- the kept history against the statistics file (stats_check_history.cpp) ---
    // Each day from the oldest kept dictation outside the notebook on: the statistics
    // count what the history holds (at least that much on the first day, which the purge
    // may have thinned). Prints one line and one per difference; true without difference.
    static bool keptHistory(const QList<Dictation> &history, const Stats &stats, const Print &print);

    // --- reference figures (stats_check_legacy.cpp) ---
    static Figures legacy(const QList<Dictation> &items, const QDateTime &now);

    // --- report comparison (stats_check_reports.cpp) ---
    static Digest legacyReport(
        const QList<Dictation> &items, hub::ReportPeriod period, int offset, const QDateTime &now);
    static Digest digest(const pages::Report &report);
    // Every period and offset the history covers: the number compared and one line per
    // difference.
    static std::pair<int, QStringList> compareReports(
        const QList<Dictation> &legacyItems, const Stats &stats, const QDateTime &now);
    // The same walk when the reference is statistics read before the store took over
    // (a folder whose history was already purged cannot serve as the reference).
    static std::pair<int, QStringList> compareReports(
        const Stats &reference, const Stats &stats, const QDateTime &now);

    // --- synthetic history (stats_check_synthetic.cpp) ---
    static QList<Dictation> synthetic(const QDateTime &now);

    // --- edge cases (stats_check_edge_cases.cpp) ---
    static std::pair<bool, QStringList> edgeCases(const QString &root, const QDateTime &now);
    // `name` inside `root`, emptied: a link standing there is removed, never followed.
    static QString fresh(const QString &root, const QString &name);

    // --- sharing between devices (sharing_check.cpp) ---
    static std::pair<bool, QStringList> shared(const QDateTime &now);
};

} // namespace checks
