// The report model over periods and offsets: bounds (month and year ends, daylight-saving
// days), the days covered, going back, the previous period, buckets, best and applications.
#include "pages/report_model.h"

#include "reports_test_support.h"

#include "support/printers.h"

#include <gtest/gtest.h>

#include <ostream>
#include <utility>

using hub::ReportPeriod;
using reports_test::at;
using reports_test::day;
using reports_test::put;
using reports_test::tally;

namespace {

using pages::Report;

// One period at an offset from a given now, with its expected start, its exclusive end and its
// number of buckets. `PrintTo` makes test output show the case name instead of raw bytes.
struct BoundsCase {
    const char *name;
    ReportPeriod period;
    QDateTime now;
    int offset;
    QDateTime start;
    QDateTime end;
    qsizetype buckets;
    friend void PrintTo(const BoundsCase &c, std::ostream *os) { *os << c.name; }
};

class ReportBounds : public testing::TestWithParam<BoundsCase> { };

// With no statistics, every tally is empty, there is no best entry and no applications, and going
// back is impossible. The first bucket always starts where the period starts.
TEST_P(ReportBounds, StartEndAndBuckets)
{
    const BoundsCase &c = GetParam();
    const Report report(Stats{}, c.period, c.offset, c.now);
    EXPECT_EQ(report.start, c.start);
    EXPECT_EQ(report.end, c.end);
    ASSERT_EQ(report.bucketStarts.size(), c.buckets);
    ASSERT_EQ(report.buckets.size(), c.buckets);
    EXPECT_EQ(report.bucketStarts.front(), c.start);
    for (const Tally &t : report.buckets)
        EXPECT_EQ(t, Tally{});
    EXPECT_EQ(report.total, Tally{});
    EXPECT_EQ(report.previous, Tally{});
    EXPECT_FALSE(report.best);
    EXPECT_TRUE(report.apps.isEmpty());
    EXPECT_FALSE(report.canGoBack);
    EXPECT_EQ(report.now, c.now);
    EXPECT_EQ(report.offset, c.offset);
}

// Weeks run from Monday 0:00 up to the next Monday, so Sunday at 23:30 still falls in its week,
// and a week can straddle the new year. Months end at the first of the next month: 29 days in
// 2024's February and 28 in 2025's. A day that clocks change still has 24 buckets, and its end is
// the next midnight.
INSTANTIATE_TEST_SUITE_P(Periods, ReportBounds,
    testing::Values(BoundsCase{"WeekOfASunday", ReportPeriod::Week, at(2025, 2, 9, 23, 30), 0,
                        at(2025, 2, 3, 0), at(2025, 2, 10, 0), 7},
        BoundsCase{"WeekAcrossNewYear", ReportPeriod::Week, at(2025, 1, 1), 0, at(2024, 12, 30, 0),
            at(2025, 1, 6, 0), 7},
        BoundsCase{"WeekBefore", ReportPeriod::Week, at(2025, 1, 1), -1, at(2024, 12, 23, 0),
            at(2024, 12, 30, 0), 7},
        BoundsCase{"LeapFebruary", ReportPeriod::Month, at(2024, 2, 10), 0, at(2024, 2, 1, 0),
            at(2024, 3, 1, 0), 29},
        BoundsCase{"ShortFebruary", ReportPeriod::Month, at(2025, 3, 31), -1, at(2025, 2, 1, 0),
            at(2025, 3, 1, 0), 28},
        BoundsCase{"DecemberFromJanuary", ReportPeriod::Month, at(2025, 1, 15), -1, at(2024, 12, 1, 0),
            at(2025, 1, 1, 0), 31},
        BoundsCase{"ThirteenMonthsBack", ReportPeriod::Month, at(2025, 1, 15), -13, at(2023, 12, 1, 0),
            at(2024, 1, 1, 0), 31},
        BoundsCase{
            "LastYear", ReportPeriod::Year, at(2025, 6, 1), -1, at(2024, 1, 1, 0), at(2025, 1, 1, 0), 12},
        BoundsCase{"NextDay", ReportPeriod::Day, at(2024, 12, 31, 23, 59), 1, at(2025, 1, 1, 0),
            at(2025, 1, 2, 0), 24},
        BoundsCase{"SpringForwardDay", ReportPeriod::Day, at(2025, 3, 30, 10), 0, at(2025, 3, 30, 0),
            at(2025, 3, 31, 0), 24},
        BoundsCase{"FallBackDay", ReportPeriod::Day, at(2025, 10, 26, 10), 0, at(2025, 10, 26, 0),
            at(2025, 10, 27, 0), 24},
        BoundsCase{"WeekOverSpringForward", ReportPeriod::Week, at(2025, 3, 31, 10), -1, at(2025, 3, 24, 0),
            at(2025, 3, 31, 0), 7}),
    [](const auto &info) { return std::string(info.param.name); });

// Week, month and year buckets step by calendar days or months. The 31st bucket of March is the
// 31st, and the 12th month starts on 1 December.
TEST(ReportBuckets, StartsOfEachKindStepOnTheCalendar)
{
    const Report week(Stats{}, ReportPeriod::Week, 0, at(2025, 3, 30, 10));
    EXPECT_EQ(week.bucketStarts[6], at(2025, 3, 30, 0));
    const Report month(Stats{}, ReportPeriod::Month, 0, at(2025, 3, 30, 10));
    EXPECT_EQ(month.bucketStarts[30], at(2025, 3, 31, 0));
    const Report year(Stats{}, ReportPeriod::Year, 0, at(2025, 3, 30, 10));
    EXPECT_EQ(year.bucketStarts[11], at(2025, 12, 1, 0));
    // Hours are elapsed time: on the day that skips 2:00, bucket 3 starts at 4:00.
    const Report spring(Stats{}, ReportPeriod::Day, 0, at(2025, 3, 30, 10));
    EXPECT_EQ(spring.bucketStarts[3], spring.start.addSecs(3 * 3600));
    EXPECT_EQ(spring.bucketStarts[3], at(2025, 3, 30, 4));
    EXPECT_EQ(spring.start.secsTo(spring.end), 23 * 3600);
}

// Each hour key is read as an integer from 0 to 23 and fills that bucket. "24", "x" and "−1" are
// dropped, so the buckets sum to 1 + 3 + 23 = 27. Their 180 words do not appear in the total
// either, which is the day's own total.
TEST(ReportBuckets, HourKeysFillTheirBucketsEvenOnTheDayClocksChange)
{
    Stats stats;
    DayStats d = day(tally(100, 5, 10));
    d.hours.insert(QStringLiteral("0"), tally(1));
    d.hours.insert(QStringLiteral("3"), tally(3));
    d.hours.insert(QStringLiteral("23"), tally(23));
    d.hours.insert(QStringLiteral("24"), tally(50));
    d.hours.insert(QStringLiteral("x"), tally(60));
    d.hours.insert(QStringLiteral("-1"), tally(70));
    put(stats, QDate(2025, 3, 30), d);
    const Report report(stats, ReportPeriod::Day, 0, at(2025, 3, 30, 23, 30));
    // The day's total comes from its total, not from the sum of its hours.
    EXPECT_EQ(report.total, tally(100, 5, 10));
    EXPECT_EQ(report.buckets[0].words, 1);
    EXPECT_EQ(report.buckets[3].words, 3);
    EXPECT_EQ(report.buckets[23].words, 23);
    qint64 sum = 0;
    for (const Tally &t : report.buckets)
        sum += t.words;
    EXPECT_EQ(sum, 27);
}

// In a year, day entries land in their month: March is index 2, with 10 + 4 = 14 words. In a
// month, a day lands at its day number minus one.
TEST(ReportBuckets, DaysFallInTheirDayOrMonth)
{
    Stats stats;
    put(stats, QDate(2025, 3, 15), day(tally(10)));
    put(stats, QDate(2025, 3, 1), day(tally(4)));
    const Report year(stats, ReportPeriod::Year, 0, at(2025, 6, 1));
    EXPECT_EQ(year.buckets[2].words, 14);
    const Report month(stats, ReportPeriod::Month, 0, at(2025, 3, 20));
    EXPECT_EQ(month.buckets[14].words, 10);
    EXPECT_EQ(month.buckets[0].words, 4);
    EXPECT_EQ(month.total.words, 14);
}

// Tuesday 4 February is in the week from 3 to 9 February. The week before runs from 27 January to
// 2 February, seven days of one word and one dictation each, so previous is 7 words and 7
// dictations. Sunday 26 January belongs to the week before that.
TEST(ReportTotals, PreviousIsTheWholePeriodBefore)
{
    Stats stats;
    put(stats, QDate(2025, 1, 26), day(tally(1000))); // two weeks back: in neither
    for (int d = 27; d <= 31; ++d)
        put(stats, QDate(2025, 1, d), day(tally(1)));
    put(stats, QDate(2025, 2, 1), day(tally(1)));
    put(stats, QDate(2025, 2, 2), day(tally(1)));
    put(stats, QDate(2025, 2, 3), day(tally(10)));
    put(stats, QDate(2025, 2, 4), day(tally(20)));
    const Report report(stats, ReportPeriod::Week, 0, at(2025, 2, 4, 9)); // a Tuesday
    EXPECT_EQ(report.total.words, 30);
    EXPECT_EQ(report.total.count, 2);
    EXPECT_EQ(report.previous.words, 7);
    EXPECT_EQ(report.previous.count, 7);
}

// Statistics whose earliest day is `earliest`, viewed at a period and offset, and the number of
// days the report should count.
struct DaysCase {
    const char *name;
    QDate earliest; // invalid: no statistics
    ReportPeriod period;
    int offset;
    int days;
    friend void PrintTo(const DaysCase &c, std::ostream *os) { *os << c.name; }
};

class ReportDays : public testing::TestWithParam<DaysCase> { };

// Every case is seen on Wednesday 5 February 2025.
TEST_P(ReportDays, CountsTheDaysCoveredSoFar)
{
    // The count runs from the later of the period start and the earliest statistics day, up to
    // today or the period's end. For example, the current week counts Monday to Wednesday as 3,
    // and the year so far counts 31 + 5 = 36. A period wholly before the statistics still counts
    // 1.
    const DaysCase &c = GetParam();
    Stats stats;
    if (c.earliest.isValid())
        put(stats, c.earliest, day(tally(5)));
    const Report report(stats, c.period, c.offset, at(2025, 2, 5, 15));
    EXPECT_EQ(report.days, c.days);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReportDays,
    testing::Values(DaysCase{"EmptyToday", QDate(), ReportPeriod::Day, 0, 1},
        DaysCase{"EmptyWednesday", QDate(), ReportPeriod::Week, 0, 3},
        DaysCase{"EmptyPastWeek", QDate(), ReportPeriod::Week, -1, 7},
        DaysCase{"EmptyYearSoFar", QDate(), ReportPeriod::Year, 0, 36},
        DaysCase{"OlderStatsWednesday", QDate(2025, 1, 10), ReportPeriod::Week, 0, 3},
        DaysCase{"FirstDayIsToday", QDate(2025, 2, 5), ReportPeriod::Week, 0, 1},
        DaysCase{"FirstDayIsTuesday", QDate(2025, 2, 4), ReportPeriod::Week, 0, 2},
        DaysCase{"PastWeek", QDate(2024, 6, 1), ReportPeriod::Week, -1, 7},
        DaysCase{"PastJanuary", QDate(2024, 6, 1), ReportPeriod::Month, -1, 31},
        DaysCase{"PeriodBeforeTheStats", QDate(2025, 2, 4), ReportPeriod::Week, -3, 1},
        DaysCase{"MonthSoFar", QDate(2024, 6, 1), ReportPeriod::Month, 0, 5}),
    [](const auto &info) { return std::string(info.param.name); });

// Going back is allowed only while the shown period starts after the week, month or year that
// holds 15 January. From 5 February, week −3 starts on 13 January, which holds that day, so it is
// the last. January is month −1, and the year holds it already.
TEST(ReportGoBack, OnlyPeriodsAfterTheEarliestDay)
{
    Stats stats;
    put(stats, QDate(2025, 1, 15), day(tally(5))); // the week of Monday 13 January
    const QDateTime now = at(2025, 2, 5);
    EXPECT_TRUE(Report(stats, ReportPeriod::Week, 0, now).canGoBack);
    EXPECT_TRUE(Report(stats, ReportPeriod::Week, -2, now).canGoBack);
    EXPECT_FALSE(Report(stats, ReportPeriod::Week, -3, now).canGoBack);
    EXPECT_FALSE(Report(stats, ReportPeriod::Week, -4, now).canGoBack);
    EXPECT_TRUE(Report(stats, ReportPeriod::Month, 0, now).canGoBack);
    EXPECT_FALSE(Report(stats, ReportPeriod::Month, -1, now).canGoBack);
    EXPECT_FALSE(Report(stats, ReportPeriod::Year, 0, now).canGoBack);
}

// A day of hour tallies, keyed "h".
Report dayReport(const QList<std::pair<int, Tally>> &hours)
{
    Stats stats;
    DayStats d;
    for (const auto &[h, t] : hours) {
        d.hours.insert(QString::number(h), t);
        d.total += t;
    }
    put(stats, QDate(2025, 2, 5), d);
    return Report(stats, ReportPeriod::Day, 0, at(2025, 2, 5, 23));
}

// A tally with no dictations is never best, and a report with no counted dictation has no best at
// all. Among the rest, more saved minutes wins; for equal savings, more words wins; and at a full
// tie, the earlier bucket wins.
TEST(ReportBest, HoursTieToTheEarlierAndZeroSavingsToMoreWords)
{
    // Both save one minute with the same words: the earlier hour stays.
    Report r = dayReport({{14, tally(100, 1, 60)}, {9, tally(100, 1, 60)}});
    ASSERT_TRUE(r.best);
    EXPECT_EQ(r.best->start, at(2025, 2, 5, 9));
    // Both save nothing (speaking outweighs the words): more words wins.
    r = dayReport({{8, tally(10, 1, 600)}, {10, tally(20, 1, 600)}});
    ASSERT_TRUE(r.best);
    EXPECT_EQ(r.best->start, at(2025, 2, 5, 10));
    // More saved beats more words.
    r = dayReport({{8, tally(500, 1, 3000)}, {10, tally(60, 1, 0)}});
    EXPECT_EQ(r.best->start, at(2025, 2, 5, 10));
    // An hour without a dictation is never best.
    r = dayReport({{7, Tally{500, 0, 0, 0, 0}}, {11, tally(5)}});
    EXPECT_EQ(r.best->start, at(2025, 2, 5, 11));
    EXPECT_EQ(r.best->tally, tally(5));
    EXPECT_FALSE(dayReport({}).best);
    EXPECT_FALSE(dayReport({{7, Tally{500, 0, 0, 0, 0}}}).best);
}

// Two empty days still yield a best, the earlier one, so a day with an empty tally remains a
// candidate. Adding words on 5 February moves the best there. A year picks its best among days,
// not months.
TEST(ReportBest, AnyDayOfThePeriodIsACandidate)
{
    Stats stats;
    put(stats, QDate(2025, 2, 3), day(Tally{}));
    put(stats, QDate(2025, 2, 4), day(Tally{}));
    Report r(stats, ReportPeriod::Week, 0, at(2025, 2, 5));
    ASSERT_TRUE(r.best);
    EXPECT_EQ(r.best->start, at(2025, 2, 3, 0));

    put(stats, QDate(2025, 2, 5), day(tally(10)));
    r = Report(stats, ReportPeriod::Week, 0, at(2025, 2, 5));
    EXPECT_EQ(r.best->start, at(2025, 2, 5, 0));
    // A year's best is a day too.
    put(stats, QDate(2025, 1, 20), day(tally(400, 3, 60)));
    r = Report(stats, ReportPeriod::Year, 0, at(2025, 2, 5));
    EXPECT_EQ(r.best->start, at(2025, 1, 20, 0));
    EXPECT_EQ(r.best->tally, tally(400, 3, 60));
}

// Builds an application entry from a name, a path, a note flag and its tally, in that field order.
AppTally app(const QString &name, const QString &path, const Tally &t, bool note = false)
{
    return AppTally{name, path, note, t};
}

// Puts each application under its own numeric key in a single day, the 5th of February 2025. The
// day's total is the sum of the applications' tallies.
Report appsReport(const QList<AppTally> &apps)
{
    Stats stats;
    DayStats d;
    int key = 0;
    for (const AppTally &a : apps) {
        d.apps.insert(QString::number(key++), a);
        d.total += a.tally;
    }
    put(stats, QDate(2025, 2, 5), d);
    return Report(stats, ReportPeriod::Day, 0, at(2025, 2, 5, 23));
}

// Six applications are all kept. With seven, the first five stay and the last two, with 500 and
// 400 words, merge into one entry. That entry has no path; it sums the words, dictations and
// speaking time, and the other two fields are zero.
TEST(ReportApps, SixStayAndSevenFoldTheLastTwo)
{
    QList<AppTally> apps;
    for (int i = 0; i < 7; ++i)
        apps.append(app(QStringLiteral("App %1").arg(i), QStringLiteral("/p%1").arg(i),
            Tally{1000 - 100 * i, 2, 3.0, 50, 4.0}));
    Report r = appsReport(apps.mid(0, 6));
    ASSERT_EQ(r.apps.size(), 6);
    EXPECT_EQ(r.apps[5].name, QStringLiteral("App 5"));

    r = appsReport(apps);
    ASSERT_EQ(r.apps.size(), 6);
    EXPECT_EQ(r.apps[4].name, QStringLiteral("App 4"));
    EXPECT_EQ(r.apps[5],
        (pages::ReportApp{QStringLiteral("Autres apps"), QString(), Tally{500 + 400, 4, 6.0, 0, 0}}));
}

// Quick saves 1 − 0 = 1 minute. Slow would save 2 − 2 = 0, and Wordy 4 − 5, which is clamped to 0.
// Their tie is then broken by words.
TEST(ReportApps, RankedBySavedMinutesThenWords)
{
    const Report r = appsReport({app(QStringLiteral("Slow"), QStringLiteral("/s"), tally(100, 1, 120)),
        app(QStringLiteral("Quick"), QStringLiteral("/q"), tally(50, 1, 0)),
        app(QStringLiteral("Wordy"), QStringLiteral("/w"), tally(200, 1, 300))});
    ASSERT_EQ(r.apps.size(), 3);
    EXPECT_EQ(r.apps[0].name, QStringLiteral("Quick"));
    // Slow and Wordy both save nothing: more words first.
    EXPECT_EQ(r.apps[1].name, QStringLiteral("Wordy"));
    EXPECT_EQ(r.apps[2].name, QStringLiteral("Slow"));
}

// Entries with the same key merge across days and take the newer day's path. Unnamed entries get a
// fixed name, and the note flag decides which of the two names: the flagged entry becomes "Carnet"
// and the other "App inconnue".
TEST(ReportApps, NamelessEntriesAndPathsOfTheNewestDay)
{
    Stats stats;
    DayStats older = day(tally(30, 3));
    older.apps.insert(
        QStringLiteral("app:Mail"), app(QStringLiteral("Mail"), QStringLiteral("/old/mail"), tally(10)));
    older.apps.insert(QStringLiteral("?carnet"), app(QString(), QString(), tally(10), true));
    older.apps.insert(QStringLiteral("?inconnue"), app(QString(), QString(), tally(10)));
    DayStats newer = day(tally(5));
    newer.apps.insert(
        QStringLiteral("app:Mail"), app(QStringLiteral("Mail"), QStringLiteral("/new/mail"), tally(5)));
    put(stats, QDate(2025, 2, 3), older);
    put(stats, QDate(2025, 2, 4), newer);
    const Report r(stats, ReportPeriod::Week, 0, at(2025, 2, 5));
    ASSERT_EQ(r.apps.size(), 3);
    EXPECT_EQ(
        r.apps[0], (pages::ReportApp{QStringLiteral("Mail"), QStringLiteral("/new/mail"), tally(15, 2)}));
    QStringList others{r.apps[1].name, r.apps[2].name};
    others.sort();
    EXPECT_EQ(others, (QStringList{QStringLiteral("App inconnue"), QStringLiteral("Carnet")}));
}

// Applications that tie on time saved and words rank by the code points of their composed
// names, then of their own spelling: the order of the home page, whichever record is newer.
struct TieCase {
    const char *name;
    QList<std::pair<const char *, int>> todayNewestFirst; // application (UTF-8), words
    QList<std::pair<const char *, int>> yesterday;
    QStringList ranked;
    friend void PrintTo(const TieCase &c, std::ostream *os) { *os << c.name; }
};

class ReportAppsTiesRankedOneWay : public testing::TestWithParam<TieCase> { };

// Each of today's records sits one minute earlier than the one listed before it, and all of
// yesterday's sit exactly a day back. Every record speaks for 2 s, so ties on words also tie on
// saved minutes. The statistics are built from these raw records, not from prepared day entries.
TEST_P(ReportAppsTiesRankedOneWay, InCodePointOrderOfTheNames)
{
    const QDateTime now = reports_test::wednesday;
    QList<Dictation> records;
    qint64 minutesAgo = 0;
    for (const auto &[app, words] : GetParam().todayNewestFirst)
        records.append(
            reports_test::dictation(now.addSecs(-60 * ++minutesAgo), words, 2.0, QString::fromUtf8(app)));
    for (const auto &[app, words] : GetParam().yesterday)
        records.append(reports_test::dictation(now.addDays(-1), words, 2.0, QString::fromUtf8(app)));
    const Report r(Stats::fromItems(records), ReportPeriod::Week, 0, now);
    QStringList names;
    for (const pages::ReportApp &app : r.apps)
        names.append(app.name);
    EXPECT_EQ(names, GetParam().ranked);
}

const char *const composedZoe = "Zo\xc3\xa9";
const char *const decomposedZoe = "Zoe\xcc\x81";

// In the first case seven applications compete for six places, so the two lowest fold. Ties go by
// code point, not by UTF-16 unit. The emoji, stored as a surrogate pair, therefore ranks after the
// full-width letter. "Eb" ranks ahead of "Éa" because an accented capital follows every ASCII
// letter. In the other two cases the two spellings stay separate entries, in the same order
// whichever record is newer.
INSTANTIATE_TEST_SUITE_P(Cases, ReportAppsTiesRankedOneWay,
    testing::Values(TieCase{"equal_words_around_the_fold",
                        {{"Éa", 3}, {"Eb", 3}, {"😀app", 4}, {"ｆapp", 4}, {"apple", 5}, {"Banana", 5}},
                        {{composedZoe, 2}},
                        {QStringLiteral("Banana"), QStringLiteral("apple"), QStringLiteral("ｆapp"),
                            QStringLiteral("😀app"), QStringLiteral("Eb"), QStringLiteral("Autres apps")}},
        TieCase{"composed_spelling_newer", {{composedZoe, 2}}, {{decomposedZoe, 2}},
            {QString::fromUtf8(decomposedZoe), QString::fromUtf8(composedZoe)}},
        TieCase{"decomposed_spelling_newer", {{decomposedZoe, 2}}, {{composedZoe, 2}},
            {QString::fromUtf8(decomposedZoe), QString::fromUtf8(composedZoe)}}),
    [](const testing::TestParamInfo<TieCase> &info) { return std::string(info.param.name); });

// Building twice from the same statistics, period, offset and clock gives equal reports, field for
// field.
TEST(ReportModel, SameInputsGiveTheSameReport)
{
    Stats stats;
    put(stats, QDate(2025, 2, 3), day(tally(30, 3)));
    const Report a(stats, ReportPeriod::Month, 0, at(2025, 2, 5));
    const Report b(stats, ReportPeriod::Month, 0, at(2025, 2, 5));
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.period, ReportPeriod::Month);
}

// Saved minutes are words ÷ 50 minus speaking seconds ÷ 60, never below zero. So 100 words in 60 s
// give 2 − 1 = 1, and 10 words in 60 s would give −0.8, which becomes 0. 25 words with no time
// give 0.5.
TEST(ReportModel, SavedMinutesNeverNegative)
{
    EXPECT_DOUBLE_EQ(pages::savedMinutes(tally(100, 1, 60)), 1.0);
    EXPECT_DOUBLE_EQ(pages::savedMinutes(tally(10, 1, 60)), 0.0);
    EXPECT_DOUBLE_EQ(pages::savedMinutes(tally(25)), 0.5);
}

} // namespace
