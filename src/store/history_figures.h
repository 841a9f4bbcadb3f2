#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

struct Dictation;
struct Stats;

// The figures of the home page, the history page, the status menu and the checks, read
// from the shown statistics (local plus other computers). Day arithmetic goes through
// Report::cal(); `now` is the current time.
namespace history_figures {

struct DayWords {
    QDateTime date; // start of the day
    qint64 words = 0;
    friend bool operator==(const DayWords &, const DayWords &) = default;
};

struct AppWords {
    QString name;
    QString path;
    qint64 words = 0;
    friend bool operator==(const AppWords &, const AppWords &) = default;
};

// The records the history lists, in their order: all but successful notebook entries
// older than two hours (by their recovery time when they have one).
QList<Dictation> history(const QList<Dictation> &items, const QDateTime &now);

// Minutes saved by speaking instead of typing (50 words a minute), never negative.
qint64 minutesSaved(const Stats &shown);
// Words per minute over the dictations longer than one second.
qint64 wordsPerMinute(const Stats &shown);
// Days in a row with dictations, ending today or, when today has none yet, yesterday.
int streak(const Stats &shown, const QDateTime &now);
// Seven (day, words) pairs, oldest first, the last one today.
QList<DayWords> lastSevenDays(const Stats &shown, const QDateTime &now);
// Applications by displayed name over all days, most words first, then by name in text order.
QList<AppWords> allApps(const Stats &shown);
// Text order of names, the one order every ranking of applications breaks its ties by (the
// home page, the reports, the statistics check): by the code points of the composed forms,
// then, for two spellings that compose alike (a composed "é" and an "e" followed by its accent,
// kept apart like any two names), by their own code points. Two different names never tie, so
// a ranking never depends on which record came first. Comparing UTF-16 units would put a name
// beyond U+FFFF (held as surrogates, 0xD800 and up) before one of U+E000 to U+FFFF.
bool precedesInTextOrder(const QString &a, const QString &b);
// The first five of allApps().
QList<AppWords> topApps(const Stats &shown);

} // namespace history_figures
