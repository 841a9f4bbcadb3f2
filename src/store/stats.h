#pragma once

#include "store/stats_tally.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

struct Dictation;
struct DayNumbers;
struct RemoteDay;

// One application's numbers within one day.
struct AppTally {
    QString name; // application name of the first dictation counted under this key that day
    QString path; // latest non-empty application path counted under this key that day
    bool note = false; // whether that first dictation went to the notebook
    Tally tally;

    friend bool operator==(const AppTally &, const AppTally &) = default;
};

// One calendar day.
struct DayStats {
    Tally total;
    QMap<QString, Tally> hours; // "0" … "23", only hours holding a counted dictation
    QMap<QString, AppTally> apps; // application key → numbers
    std::optional<qint64> translated; // absent until a translated dictation is counted

    friend bool operator==(const DayStats &, const DayStats &) = default;
};

// The one day-key formatter: "yyyy-MM-dd", digits without locale, days of Report::cal().
class DayKeyFormat {
public:
    QString text(QDate day) const;
    // Key of the day that contains `moment`.
    QString text(const QDateTime &moment) const;
    // The day written in `key`, or nothing when the text does not match the format exactly.
    std::optional<QDate> parseDay(QStringView key) const;
    // The start of the day written in `key`, or nothing.
    std::optional<QDateTime> parse(QStringView key) const;
};

// All statistics of this computer, counted dictation by dictation. A plain value: the
// store changes a copy and assigns it back.
//
// Days are keyed by their calendar date in Report::cal(), which stands for the start of
// that day in the shared calendar's zone.
struct Stats {
    QMap<QDate, DayStats> days; // every day with at least one counted dictation
    Tally all; // totals over all days
    std::optional<QDateTime> last; // date of the newest dictation ever counted

    friend bool operator==(const Stats &, const Stats &) = default;

    // Statistics of the counted records of `items`, in any order (counted oldest first).
    static Stats fromItems(const QList<Dictation> &items);

    // Counts `d` (nothing when it does not count): one day, one hour, one application.
    void add(const Dictation &d);
    // Takes a record counted before out again. Missing days, hours or applications are
    // left alone; `last` never moves.
    void remove(const Dictation &d);

    // The total of the day that contains `date`, or zero.
    Tally tally(const QDateTime &date) const;
    // The translated count of the day that contains `date`; 0 when missing.
    qint64 translated(const QDateTime &date) const;
    // Sets a missing translated count of the day that contains `date`; whether it did.
    bool seedTranslated(qint64 n, const QDateTime &date);

    static const DayKeyFormat &keyFormat();
    // Hour key ("0" … "23") of a dictation: whole hours elapsed since the start of its day.
    static QString hourKey(const QDateTime &date);
    // Application key of a record: "app:" + name, "?carnet" or "?inconnue".
    static QString appKey(const Dictation &d);
    // The day keys of the counted records of `records` (failed ones give none).
    static QSet<QString> dayKeys(const QList<Dictation> &records);

    // The statistics file ("stats.json"): nothing when missing, unreadable, undecodable
    // or of a version below 1.
    static std::optional<Stats> load(const QString &path);
    // Writes the statistics whole and atomically; false on any failure (old file kept).
    bool save(const QString &path) const;
    // The file's bytes as save() writes them.
    QByteArray toFileBytes(bool *ok = nullptr) const;
    // A count or a duration outside what the file can hold (stats_bounds; an earlier version
    // wrote some below zero) is read as the nearest one that fits, and the key of its day
    // added to `broughtIntoRange`.
    static std::optional<Stats> fromFileBytes(
        const QByteArray &bytes, QStringList *broughtIntoRange = nullptr);
    // What a file that fromFileBytes() rejects still holds: every day that reads whole (its
    // key a date of the key format, its object with its total, hours and applications
    // valid), and `last` when a number for it reads whole; nothing from a file whose
    // version reads below 1.
    static Stats salvageFileBytes(const QByteArray &bytes, QStringList *broughtIntoRange = nullptr);

    // Compact numbers of the local day that contains `date`, bounded for upload.
    DayNumbers numbers(const QDateTime &date) const;
    // A copy with the other computers' days added to days, hours and `all` (never to
    // applications, translated counts or `last`).
    Stats merged(const QList<RemoteDay> &rows) const;
};
