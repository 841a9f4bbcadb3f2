/*
 * Keeps per-day statistics of dictations, each day found through the shared calendar. A day holds
 * its totals, its tallies per hour of the day and per application, and an optional translated
 * count. The overall total and the latest date are kept alongside. add and remove must be given
 * the same record so that they find the same day, hour and application keys; remove drops any
 * hour, application or day whose count falls below one. Day keys are written and read as
 * "yyyy-MM-dd" through DayKeyFormat, which checks both the shape and the range before building a
 * date.
 */
#include "store/stats.h"

#include "store/dictation.h"
#include "store/lone_surrogates.h"
#include "store/report_calendar.h"
#include "store/stats_bounds.h"
#include "store/store_log.h"

#include <algorithm>

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

int digits(QStringView text)
{
    int value = 0;
    for (const QChar c : text)
        value = value * 10 + (c.unicode() - u'0');
    return value;
}

void appendNumber(QString &out, int value, int width)
{
    // rightJustified pads but does not truncate, so a five-digit year stays five digits.
    out += QString::number(value).rightJustified(width, u'0');
}

// Says in the log what of a counted record the statistics keep otherwise than it is: the
// file could not hold it as it is, and leaving it so would make the whole file unreadable.
void warnOfWhatIsStoredOtherwise(const Dictation &d)
{
    // The log shows both the original seconds and the bounded seconds that are counted in their
    // place.
    if (!stats_bounds::secondsFit(d.seconds)) {
        qCWarning(storeLog).noquote()
            << QStringLiteral("Parlio : durée de dictée hors limites (%1 s), comptée pour %2 s : %3")
                   .arg(d.seconds)
                   .arg(stats_bounds::boundedSeconds(d.seconds))
                   .arg(d.id.toString(QUuid::WithoutBraces));
    }
    // A name or path that lone_surrogates::replaced changes holds characters it replaces; add
    // stores the replaced text.
    if (lone_surrogates::replaced(d.appName) != d.appName
        || lone_surrogates::replaced(d.appPath) != d.appPath) {
        qCWarning(storeLog).noquote()
            << QStringLiteral(
                   "Parlio : application mal encodée, comptée avec un caractère de remplacement : ")
                + d.id.toString(QUuid::WithoutBraces);
    }
}

} // namespace

QString DayKeyFormat::text(QDate day) const
{
    QString key;
    key.reserve(10);
    appendNumber(key, day.year(), 4);
    key += u'-';
    appendNumber(key, day.month(), 2);
    key += u'-';
    appendNumber(key, day.day(), 2);
    return key;
}

QString DayKeyFormat::text(const QDateTime &moment) const
{
    return text(Report::cal().day(moment));
}

std::optional<QDate> DayKeyFormat::parseDay(QStringView key) const
{
    // Only the shape is checked here: length 10, hyphens at 4 and 7, and digits at every other
    // position.
    if (key.size() != 10 || key[4] != u'-' || key[7] != u'-')
        return std::nullopt;
    for (const int i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (!isDigit(key[i]))
            return std::nullopt;
    }
    // No check of the month or the day happens here; the built date goes straight to
    // stats_bounds::dayFits.
    const QDate day(digits(key.mid(0, 4)), digits(key.mid(5, 2)), digits(key.mid(8, 2)));
    if (!stats_bounds::dayFits(day))
        return std::nullopt;
    return day;
}

std::optional<QDateTime> DayKeyFormat::parse(QStringView key) const
{
    const auto day = parseDay(key);
    if (!day)
        return std::nullopt;
    // The key's day is given as its first instant in the calendar's zone.
    return Report::cal().startOfDay(*day);
}

const DayKeyFormat &Stats::keyFormat()
{
    static const DayKeyFormat format;
    return format;
}

Stats Stats::fromItems(const QList<Dictation> &items)
{
    // Records are added in date order, and stable_sort keeps list order among equal dates.
    // Pointers let the sort move no records.
    QList<const Dictation *> sorted;
    sorted.reserve(items.size());
    for (const Dictation &d : items)
        sorted.append(&d);
    std::stable_sort(sorted.begin(), sorted.end(),
        [](const Dictation *a, const Dictation *b) { return a->date < b->date; });
    Stats stats;
    for (const Dictation *d : sorted)
        stats.add(*d);
    return stats;
}

QString Stats::hourKey(const QDateTime &date)
{
    const QDateTime start = Report::cal().startOfDay(date);
    // Counts whole hours of elapsed time since the day's start. On a day the clocks skip from
    // 02:00 to 03:00, 03:30 lies 2.5 hours after midnight and falls in hour 2. On a 25-hour day,
    // 23:30 lies 24.5 hours in, so the clamp brings it back to 23.
    const qint64 hours = start.msecsTo(date) / (3600 * 1000);
    return QString::number(std::clamp<qint64>(hours, 0, 23));
}

QString Stats::appKey(const Dictation &d)
{
    // The "app:" prefix means a named application can never share a key with "?carnet" (an unnamed
    // note) or "?inconnue" (any other unnamed record).
    if (!d.appName.isEmpty())
        return QStringLiteral("app:") + lone_surrogates::replaced(d.appName);
    if (d.isNote())
        return QStringLiteral("?carnet");
    return QStringLiteral("?inconnue");
}

void Stats::add(const Dictation &d)
{
    // A record that counts but falls outside the statistics' days is logged and skipped; one that
    // does not count is skipped silently.
    if (!countsInStats(d)) {
        if (d.counts())
            qCWarning(storeLog).noquote()
                << QStringLiteral(
                       "Parlio : dictée non comptée, sa date tombe hors des jours des statistiques : ")
                    + d.id.toString(QUuid::WithoutBraces);
        return;
    }
    warnOfWhatIsStoredOtherwise(d);
    const Tally c = Tally::contribution(d);
    DayStats &day = days[Report::cal().day(d.date)];
    day.total += c;
    // translated stays empty until a translated record arrives or seedTranslated sets it.
    if (d.translated)
        day.translated = stats_bounds::boundedCount(day.translated.value_or(0) + 1);
    day.hours[hourKey(d.date)] += c;

    const QString key = appKey(d);
    auto app = day.apps.find(key);
    // The first record of an application sets its name, path and note flag. Later records only
    // update the path, and only when they have one.
    if (app == day.apps.end()) {
        app = day.apps.insert(key,
            AppTally{
                lone_surrogates::replaced(d.appName), lone_surrogates::replaced(d.appPath), d.isNote(), {}});
    }
    app->tally += c;
    if (!d.appPath.isEmpty())
        app->path = lone_surrogates::replaced(d.appPath);

    all += c;
    // last only moves forward; remove never changes it.
    if (!last || *last < d.date)
        last = d.date;
}

void Stats::remove(const Dictation &d)
{
    // Mirrors add: a record that add skipped is skipped here too, and a record whose day is absent
    // changes nothing.
    if (!countsInStats(d))
        return;
    const auto dayIt = days.find(Report::cal().day(d.date));
    if (dayIt == days.end())
        return;
    const Tally c = Tally::contribution(d);
    DayStats &day = *dayIt;
    day.total -= c;
    if (d.translated && day.translated)
        day.translated = std::max<qint64>(*day.translated - 1, 0);

    const auto hour = day.hours.find(hourKey(d.date));
    if (hour != day.hours.end()) {
        *hour -= c;
        // Any entry left below one dictation is removed, so the maps hold only hours, applications
        // and days that still count.
        if (hour->count < 1)
            day.hours.erase(hour);
    }
    const auto app = day.apps.find(appKey(d));
    if (app != day.apps.end()) {
        app->tally -= c;
        if (app->tally.count < 1)
            day.apps.erase(app);
    }
    if (day.total.count < 1)
        days.erase(dayIt);

    all -= c;
    // With no day left, the overall total is reset to an empty Tally, whatever the subtractions
    // left behind.
    if (days.isEmpty())
        all = Tally{};
}

Tally Stats::tally(const QDateTime &date) const
{
    const auto day = days.constFind(Report::cal().day(date));
    return day == days.cend() ? Tally{} : day->total;
}

qint64 Stats::translated(const QDateTime &date) const
{
    const auto day = days.constFind(Report::cal().day(date));
    return day == days.cend() ? 0 : day->translated.value_or(0);
}

bool Stats::seedTranslated(qint64 n, const QDateTime &date)
{
    // Sets a day's translated count only when n is positive, the day exists and has no count yet,
    // and returns whether it did.
    if (n < 1)
        return false;
    const auto day = days.find(Report::cal().day(date));
    if (day == days.end() || day->translated)
        return false;
    day->translated = stats_bounds::boundedCount(n);
    return true;
}

QSet<QString> Stats::dayKeys(const QList<Dictation> &records)
{
    QSet<QString> keys;
    for (const Dictation &d : records) {
        // This is the same test add applies, and keyFormat().text goes through the same calendar
        // day, so the keys are those of the days add would fill.
        if (countsInStats(d))
            keys.insert(keyFormat().text(d.date));
    }
    return keys;
}
