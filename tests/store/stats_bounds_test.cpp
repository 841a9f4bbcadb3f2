// Counted records the statistics file cannot hold as they are: whatever the counting keeps
// is written so that the next start reads it back as it was, and the years of days already
// on file outlive them.
#include "history_test_support.h"
#include "stats_test_support.h"

#include "fakes/fake_clock.h"
#include "store/history_file.h"
#include "store/reference_time.h"
#include "store/stats.h"
#include "store/store.h"

#include "support/log_lines.h"
#include "support/printers.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace stats_test;

namespace {

constexpr qint64 lifetime = 1'000'000'000'000; // the largest figure the file holds

// A day of long ago, the one lasting record of it.
const QDate oldDay(2010, 6, 15);
// A day whose every figure is already the largest the file holds.
const QDate fullDay(2024, 3, 8);
const QDate today(2024, 3, 9);

QByteArray fileOnDisk()
{
    Stats stats;
    for (int i = 0; i < 40; ++i)
        stats.add(dictation(at(2010, 6, 15, 9, i), 5, 3.0));
    const Tally full{lifetime, lifetime, double(lifetime), lifetime, double(lifetime)};
    DayStats &day = stats.days[fullDay];
    day.total = full;
    day.hours[QStringLiteral("23")] = full;
    day.apps[QStringLiteral("app:Mail")]
        = AppTally{QStringLiteral("Mail"), QStringLiteral("/m"), false, full};
    day.translated = lifetime;
    bool ok = false;
    const QByteArray bytes = stats.toFileBytes(&ok);
    EXPECT_TRUE(ok);
    return bytes;
}

Dictation soon(int minute, int words = 3, double seconds = 2.0)
{
    return dictation(at(2024, 3, 9, 0, minute), words, seconds);
}

struct OutOfRangeCase {
    const char *name;
    QList<Dictation> (*records)();
    qsizetype kept; // the first `kept` records stay; the others are deleted in the same run
    QDate day; // where the records fall
    Tally total; // that day's total once they are counted (zero: no such day)
    bool logged; // counting them says in the log what was changed or left out
};

const OutOfRangeCase outOfRangeCases[] = {
    {"negativeDuration", [] { return QList<Dictation>{soon(5, 3, -1)}; }, 1, today, Tally{3, 1, 0, 0, 0},
        true},
    {"hugeDuration", [] { return QList<Dictation>{soon(5, 3, 2e12)}; }, 1, today,
        Tally{3, 1, double(lifetime), 3, double(lifetime)}, true},
    {"beforeYearOne",
        [] {
            Dictation d = soon(5);
            d.date = reference_time::fromSeconds(-9e10);
            return QList<Dictation>{d};
        },
        1, QDate(-852, 1, 6), Tally{}, true},
    {"loneSurrogateInTheApplication",
        [] {
            Dictation d = soon(5);
            d.appName = QStringLiteral("Mail") + QChar(0xD800);
            d.appPath = QStringLiteral("/m") + QChar(0xDC00);
            return QList<Dictation>{d};
        },
        1, today, Tally{3, 1, 2, 3, 2}, true},
    {"countsPastTheLargest",
        [] {
            Dictation d = dictation(at(2024, 3, 8, 23, 50), 3, 2.0);
            d.translated = QStringLiteral("en");
            return QList<Dictation>{d};
        },
        1, fullDay, Tally{lifetime, lifetime, double(lifetime), lifetime, double(lifetime)}, false},
    // 0 + 0.3 + 0.6 − 0.3 − 0.6 is just below zero in floating point.
    {"roundingBelowZeroAfterDeletions",
        [] {
            return QList<Dictation>{soon(5, 3, 0), soon(10, 2, 0.3), soon(15, 2, 0.6)};
        },
        1, today, Tally{3, 1, 0, 0, 0}, false},
};

void PrintTo(const OutOfRangeCase &c, std::ostream *os)
{
    *os << c.name;
}

// Whether the records reach the store as new dictations of the run, or are found in the
// history at start, newer than the file's last counted date.
class StatsOutOfRange : public ::testing::TestWithParam<std::tuple<OutOfRangeCase, bool>> {
protected:
    fakes::ManualClock clock{at(2024, 3, 9, 0, 30)};
    static QString statsPath() { return history_test::supportPath(QStringLiteral("stats.json")); }
};

TEST_P(StatsOutOfRange, WhatIsWrittenReadsBackAndEarlierDaysSurviveTwoStarts)
{
    const auto &[c, foundInHistory] = GetParam();
    const QList<Dictation> records = c.records();
    writeAll(statsPath(), fileOnDisk());
    if (foundInHistory)
        writeAll(history_test::supportPath(QStringLiteral("history.json")), history_file::encode(records));

    Stats counted;
    {
        test_support::LogLines log("parlio.store");
        Store store(clock);
        ASSERT_TRUE(store.counted());
        for (const Dictation &d : records) {
            if (!foundInHistory)
                store.add(d);
        }
        for (const Dictation &d : records.mid(c.kept))
            store.remove(d.id);
        counted = store.stats();
        EXPECT_EQ(counted.days.value(c.day).total, c.total);
        EXPECT_EQ(counted.days.contains(c.day), c.total != Tally{});
        EXPECT_EQ(counted.days.value(oldDay).total.count, 40);
        Store::flush(); // the store writes in the background
        const std::optional<Stats> written = Stats::load(statsPath());
        ASSERT_TRUE(written) << "the counting wrote a file its reader refuses";
        // The file holds the days and the last date; the overall totals are their sum.
        EXPECT_EQ(written->days, counted.days);
        EXPECT_EQ(written->last, counted.last);
        // Found in the history, a record older than the file's last date is not counted at all.
        if (!foundInHistory) {
            EXPECT_EQ(!log.lines().isEmpty(), c.logged) << log.lines().join(u'\n').toStdString();
        }
    }

    Store again(clock);
    EXPECT_EQ(again.stats().days, counted.days);
    EXPECT_EQ(again.stats().last, counted.last);
    EXPECT_TRUE(history_test::entriesStartingWith(QStringLiteral("stats-illisible-")).isEmpty());
    Store::flush();
    const std::optional<Stats> onDisk = Stats::load(statsPath());
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(onDisk->days.value(oldDay).total, (Tally{200, 40, 120, 200, 120}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StatsOutOfRange, ::testing::Combine(::testing::ValuesIn(outOfRangeCases), ::testing::Bool()));

// A day an earlier version wrote with a number outside what the file holds (a duration or a
// difference below zero, a figure past the largest): the file is not damaged, the day is kept
// with that number brought to the nearest bound, as the counting now brings it, said once in
// the log, and written back at once so that the next start reads it as it was kept.
struct EarlierVersionCase {
    const char *name;
    const char *tally; // the day's total, hour and application, as that version wrote them
    const char *translated;
    Tally kept;
    std::optional<qint64> translatedKept;
};

const EarlierVersionCase earlierVersionCases[] = {
    {"durationBelowZero", R"({"n":6,"s":-1,"ts":4.5,"tw":20,"w":30})", "2", Tally{30, 6, 0, 20, 4.5}, 2},
    {"countsBelowZero", R"({"n":6,"s":9,"ts":-0.5,"tw":-2,"w":30})", "-1", Tally{30, 6, 9, 0, 0}, 0},
    {"pastTheLargest", R"({"n":6,"s":2e12,"ts":4.5,"tw":20,"w":9000000000000000000})", "3",
        Tally{lifetime, 6, double(lifetime), 20, 4.5}, 3},
};

void PrintTo(const EarlierVersionCase &c, std::ostream *os)
{
    *os << c.name;
}

class StatsOfAnEarlierVersion : public ::testing::TestWithParam<EarlierVersionCase> {
protected:
    fakes::ManualClock clock{at(2024, 3, 9, 0, 30)};
    static QString statsPath() { return history_test::supportPath(QStringLiteral("stats.json")); }
};

TEST_P(StatsOfAnEarlierVersion, ADayBelowZeroOrPastTheLargestIsKeptAcrossTwoLaunches)
{
    const EarlierVersionCase &c = GetParam();
    const QByteArray tally(c.tally);
    const QByteArray earlier = R"({"days":{"2010-06-15":{"apps":{"app:Mail":{"name":"Mail","note":false,)"
                               R"("path":"/m","tally":)"
        + tally + R"(}},"hours":{"9":)" + tally + R"(},"total":)" + tally + R"(,"translated":)" + c.translated
        + R"(}},"last":)" + QByteArray::number(reference_time::toSeconds(at(2010, 6, 15, 9, 30)), 'f', 0)
        + R"(,"version":1})";
    writeAll(statsPath(), earlier);
    DayStats expected;
    expected.total = c.kept;
    expected.hours.insert(QStringLiteral("9"), c.kept);
    expected.apps.insert(
        QStringLiteral("app:Mail"), AppTally{QStringLiteral("Mail"), QStringLiteral("/m"), false, c.kept});
    expected.translated = c.translatedKept;

    {
        const test_support::LogLines log("parlio.store");
        Store store(clock);
        ASSERT_TRUE(store.counted());
        EXPECT_EQ(store.stats().days.keys(), QList<QDate>{oldDay});
        EXPECT_EQ(store.stats().days.value(oldDay), expected);
        EXPECT_EQ(store.stats().all, c.kept);
        ASSERT_EQ(log.lines().size(), 1) << log.lines().join(u'\n').toStdString();
        EXPECT_TRUE(log.lines().first().startsWith(QStringLiteral("Parlio : ")));
        EXPECT_TRUE(log.lines().first().contains(QStringLiteral("2010-06-15")));
    }
    EXPECT_TRUE(history_test::entriesStartingWith(QStringLiteral("stats-illisible-")).isEmpty());
    const QByteArray rewritten = readAll(statsPath());
    EXPECT_NE(rewritten, earlier) << "the first launch writes the day back as it kept it";

    const test_support::LogLines log("parlio.store");
    Store again(clock);
    EXPECT_EQ(again.stats().days.value(oldDay), expected);
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(u'\n').toStdString();
    EXPECT_EQ(readAll(statsPath()), rewritten);
}

INSTANTIATE_TEST_SUITE_P(Cases, StatsOfAnEarlierVersion, ::testing::ValuesIn(earlierVersionCases));

// Should a value beyond the bounds ever reach the statistics otherwise than by counting, the
// write fails and the file keeps the days it held.
struct UnwritableCase {
    const char *name;
    void (*spoil)(Stats &);
};

const UnwritableCase unwritableCases[] = {
    {"negativeCount", [](Stats &s) { s.days.first().total.words = -1; }},
    {"countBeyondTheLargest", [](Stats &s) { s.days.first().hours.first().count = lifetime + 1; }},
    {"negativeSeconds", [](Stats &s) { s.days.first().apps.first().tally.speak = -0.5; }},
    {"secondsBeyondTheLargest", [](Stats &s) { s.days.first().total.timedSecs = 2e12; }},
    {"translatedBelowZero", [](Stats &s) { s.days.first().translated = -1; }},
    {"dayBeforeYearOne", [](Stats &s) { s.days.insert(QDate(-5, 1, 1), s.days.first()); }},
    {"lastAeonsAway", [](Stats &s) { s.last = QDateTime(QDate(9000, 1, 1), QTime(0, 0), Qt::UTC); }},
};

void PrintTo(const UnwritableCase &c, std::ostream *os)
{
    *os << c.name;
}

class StatsUnwritable : public ::testing::TestWithParam<UnwritableCase> { };

TEST_P(StatsUnwritable, AValueTheReaderWouldRefuseIsNeverWritten)
{
    const QString path = history_test::supportPath(QStringLiteral("stats.json"));
    const QByteArray before = fileOnDisk();
    writeAll(path, before);
    Stats stats = *Stats::fromFileBytes(before);
    GetParam().spoil(stats);
    EXPECT_FALSE(stats.save(path));
    EXPECT_EQ(readAll(path), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, StatsUnwritable, ::testing::ValuesIn(unwritableCases));

} // namespace
