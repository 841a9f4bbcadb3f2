// Counting dictations into the daily statistics: what counts, what one dictation adds,
// which day, hour and application it lands in, and taking it out again.
#include "stats_test_support.h"

#include "store/report_calendar.h"
#include "store/stats.h"

#include "support/printers.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

using namespace stats_test;

namespace {

struct StatusCase {
    const char *name;
    std::optional<QString> status;
    bool counts;
};

class StatsStatus : public ::testing::TestWithParam<StatusCase> { };

// The ok dictation of 4 words added first lets each case that does not count be compared whole
// against `before`: words stay 4, count stays 1, and removing that dictation leaves the statistics
// equal as well. The last check shows that Tally::add applies the same status filter on its own,
// not only Stats::add.
TEST_P(StatsStatus, OnlyAbsentOrExactlyOkCounts)
{
    Stats before;
    before.add(dictation(at(2024, 3, 9, 10), 4));
    Dictation d = dictation(at(2024, 3, 9, 11), 5);
    d.status = GetParam().status;

    Stats stats = before;
    stats.add(d);
    EXPECT_EQ(stats.all.words, GetParam().counts ? 9 : 4);
    EXPECT_EQ(stats.all.count, GetParam().counts ? 2 : 1);
    if (!GetParam().counts) {
        EXPECT_EQ(stats, before);
        stats.remove(d);
        EXPECT_EQ(stats, before) << "removing a record that does not count changes nothing";
    }
    Tally single;
    single.add(d);
    EXPECT_EQ(single.count, GetParam().counts ? 1 : 0);
}

// The match is exact and case-sensitive: "ok" counts but "OK" does not, and neither does any other
// status text.
INSTANTIATE_TEST_SUITE_P(Cases, StatsStatus,
    ::testing::Values(StatusCase{"absent", std::nullopt, true}, StatusCase{"ok", QStringLiteral("ok"), true},
        StatusCase{"upperOk", QStringLiteral("OK"), false},
        StatusCase{"failed", QStringLiteral("failed"), false},
        StatusCase{"dismissed", QStringLiteral("dismissed"), false}),
    [](const auto &info) { return std::string(info.param.name); });

// Tally fields in braces are {words, count, speak, timedWords, timedSecs}. A dictation of exactly
// 1.0 s adds to count, words and speak but not to the timed pair; 1.01 s adds to both, so the
// total becomes {4+6, 2, 1.0+1.01, 6, 1.01}.
TEST(StatsCounting, TimedFiguresOnlyAboveOneSecond)
{
    Stats stats;
    stats.add(dictation(at(2024, 3, 9, 10), 4, 1.0));
    EXPECT_EQ(stats.all, (Tally{4, 1, 1.0, 0, 0}));
    stats.add(dictation(at(2024, 3, 9, 10, 5), 6, 1.01));
    EXPECT_EQ(stats.all, (Tally{10, 2, 2.01, 6, 1.01}));
    // A dictation with empty text still counts as one dictation but adds no words.
    Dictation empty = dictation(at(2024, 3, 9, 10, 6), 0, 0.5);
    EXPECT_TRUE(empty.text.isEmpty());
    stats.add(empty);
    EXPECT_EQ(stats.all.count, 3);
    EXPECT_EQ(stats.all.words, 10);
}

TEST(StatsCounting, WordsAreRunsOfNonSpace)
{
    Stats stats;
    Dictation d = dictation(at(2024, 3, 9, 10));
    // Tab, newline and the no-break space U+00A0 all separate words, and a lone "?" is a run of
    // its own, so it counts as a word.
    d.text = QStringLiteral("  Bonjour,\tça va ?\nOui\u00A0merci  ");
    stats.add(d);
    EXPECT_EQ(stats.all.words, 6); // "Bonjour," "ça" "va" "?" "Oui" "merci"
}

// One wall-clock moment in 2024 with an optional fixed UTC offset, and the day key and hour key
// the dictation must land in.
struct HourCase {
    const char *name;
    int month, day, hour, minute, second;
    qint64 utcOffsetHint; // -1: none; otherwise the offset the wall time must have
    const char *dayKey;
    const char *hourKey;
};

class StatsHour : public ::testing::TestWithParam<HourCase> { };

// Paris: clocks go forward on 2024-03-31 at 02:00 and back on 2024-10-27 at 03:00.
TEST_P(StatsHour, HourIsElapsedTimeSinceTheStartOfTheDay)
{
    const HourCase &c = GetParam();
    QDateTime date = at(2024, c.month, c.day, c.hour, c.minute, c.second);
    // Without a hint, 02:30 on the fall-back night is ambiguous. The offset picks the pass: 7200
    // is the first, still at UTC+2, and 3600 is the second, at UTC+1, one hour later in real time.
    if (c.utcOffsetHint >= 0) {
        date = QDateTime(QDate(2024, c.month, c.day), QTime(c.hour, c.minute, c.second),
            QTimeZone(static_cast<int>(c.utcOffsetHint)));
    }
    Stats stats;
    stats.add(dictation(date));
    ASSERT_EQ(stats.days.size(), 1);
    // Exactly one day and one hour key are expected. The day key is formatted by Stats::keyFormat,
    // and the hour key is the only key in that day's hours.
    EXPECT_EQ(Stats::keyFormat().text(stats.days.firstKey()), QString::fromLatin1(c.dayKey));
    EXPECT_EQ(stats.days.first().hours.keys(), QStringList{QString::fromLatin1(c.hourKey)});
}

// Traced: on 31 March 02:00 to 03:00 never happens, so 10:30 is 9.5 h after midnight (key "9") and
// 03:00 is 2 h after it (key "2"). On 27 October 21:59 is 22 h 59 elapsed ("22"), 22:30 is 23.5 h
// ("23"), and 23:30 is 24.5 h, which still lands in "23".
INSTANTIATE_TEST_SUITE_P(Cases, StatsHour,
    ::testing::Values(HourCase{"lastSecond", 3, 9, 23, 59, 59, -1, "2024-03-09", "23"},
        HourCase{"midnight", 3, 10, 0, 0, 0, -1, "2024-03-10", "0"},
        HourCase{"springForwardMorning", 3, 31, 10, 30, 0, -1, "2024-03-31", "9"},
        HourCase{"springForwardBeforeChange", 3, 31, 1, 59, 0, -1, "2024-03-31", "1"},
        HourCase{"springForwardAfterChange", 3, 31, 3, 0, 0, -1, "2024-03-31", "2"},
        HourCase{"fallBackFirstPass", 10, 27, 2, 30, 0, 7200, "2024-10-27", "2"},
        HourCase{"fallBackSecondPass", 10, 27, 2, 30, 0, 3600, "2024-10-27", "3"},
        HourCase{"fallBackLastHour", 10, 27, 23, 30, 0, -1, "2024-10-27", "23"},
        HourCase{"fallBackEvening", 10, 27, 22, 30, 0, -1, "2024-10-27", "23"},
        HourCase{"fallBackLateAfternoon", 10, 27, 21, 59, 0, -1, "2024-10-27", "22"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(StatsCounting, DaysOfTwentyThreeAndTwentyFiveHoursKeepTheirDictations)
{
    // Every quarter hour of the two days on which the clocks change lands in its own day.
    for (const int day : {31, 27}) {
        // 31 March is the 23-hour day and 27 October the 25-hour day, both in the Paris zone of
        // Report::cal().
        const int month = day == 31 ? 3 : 10;
        const QDateTime start = Report::cal().startOfDay(QDate(2024, month, day));
        const QDateTime end = Report::cal().startOfDay(QDate(2024, month, day).addDays(1));
        Stats stats;
        int added = 0;
        // The loop steps 900 s of real time between the two starts of day: 23 h give 92 quarters
        // and 25 h give 100.
        for (QDateTime t = start; t < end; t = t.addSecs(900)) {
            stats.add(dictation(t));
            ++added;
        }
        EXPECT_EQ(added, month == 3 ? 92 : 100);
        ASSERT_EQ(stats.days.size(), 1);
        EXPECT_EQ(stats.days.first().total.count, added);
        // Hours are elapsed time: 23 of them on the short day; the 25th hour folds into "23".
        EXPECT_EQ(stats.days.first().hours.size(), month == 3 ? 23 : 24);
        // On the long day the quarters of elapsed hours 23 and 24 both land in "23", giving 4 + 4
        // = 8. On the short day the last quarter is 22 h 45 elapsed, so "23" is never filled.
        EXPECT_EQ(stats.days.first().hours.value(QStringLiteral("23")).count, month == 3 ? 0 : 8);
    }
}

// A named dictation keys as "app:" plus its name, a named note included; a nameless note keys as
// "?carnet" and any other nameless one as "?inconnue". Keys sort as text. Firefox keeps
// "/a/firefox.desktop" even though its second dictation had an empty path, while Kate takes "/k2"
// from its later one. Each dictation here is 1 word over 2 s, which is above the one-second
// threshold, so Firefox's two give {2, 2, 4, 2, 4}.
TEST(StatsCounting, ApplicationKeysAndTheirFirstNameAndLatestPath)
{
    Stats stats;
    const QDateTime noon = at(2024, 3, 9, 12);
    stats.add(dictation(noon, 1, 2, QStringLiteral("Firefox"), QStringLiteral("/a/firefox.desktop")));
    stats.add(dictation(noon.addSecs(60), 1, 2, QStringLiteral("Firefox"), QString()));
    Dictation note = dictation(noon.addSecs(120), 1, 2, QString(), QString());
    note.note = true;
    stats.add(note);
    Dictation namedNote = dictation(noon.addSecs(180), 1, 2, QStringLiteral("Kate"), QStringLiteral("/k1"));
    namedNote.note = true;
    stats.add(namedNote);
    stats.add(dictation(noon.addSecs(240), 1, 2, QStringLiteral("Kate"), QStringLiteral("/k2")));
    stats.add(dictation(noon.addSecs(300), 1, 2, QString(), QString()));

    const auto &apps = stats.days.first().apps;
    EXPECT_EQ(apps.keys(),
        (QStringList{QStringLiteral("?carnet"), QStringLiteral("?inconnue"), QStringLiteral("app:Firefox"),
            QStringLiteral("app:Kate")}));
    EXPECT_EQ(apps[QStringLiteral("app:Firefox")],
        (AppTally{QStringLiteral("Firefox"), QStringLiteral("/a/firefox.desktop"), false, {2, 2, 4, 2, 4}}));
    EXPECT_EQ(apps[QStringLiteral("app:Kate")].path, QStringLiteral("/k2"));
    EXPECT_TRUE(apps[QStringLiteral("app:Kate")].note) << "name and note come from the first dictation";
    EXPECT_TRUE(apps[QStringLiteral("?carnet")].note);
    EXPECT_FALSE(apps[QStringLiteral("?inconnue")].note);
}

// When the last dictation of a day is removed, the day goes away and all returns to empty.
// However, last keeps the newest date seen, because remove never moves it back.
TEST(StatsCounting, RemovingTheOnlyDictationDropsTheDayButKeepsLast)
{
    Stats stats;
    const Dictation d = dictation(at(2024, 3, 9, 10));
    stats.add(d);
    stats.remove(d);
    EXPECT_TRUE(stats.days.isEmpty());
    EXPECT_EQ(stats.all, Tally{});
    ASSERT_TRUE(stats.last);
    EXPECT_EQ(*stats.last, d.date);
}

// Removing a dictation whose day is absent is a no-op; no day is created and nothing goes below
// zero.
TEST(StatsCounting, RemovingFromAMissingDayChangesNothing)
{
    Stats stats;
    stats.add(dictation(at(2024, 3, 9, 10)));
    const Stats before = stats;
    stats.remove(dictation(at(2024, 3, 8, 10)));
    EXPECT_EQ(stats, before);
}

// A day's translated count stays absent until a translated dictation is added. Removing a
// translated dictation from a day without a count leaves it absent; it does not become 0. After
// the count is forced to 0, a removal keeps it at 0. translated(date) reads the day holding date,
// and 10 March has no day.
TEST(StatsCounting, TranslatedCountFollowsAddAndRemove)
{
    Stats stats;
    Dictation plain = dictation(at(2024, 3, 9, 9));
    Dictation translated = dictation(at(2024, 3, 9, 10));
    translated.translated = QStringLiteral("en");
    stats.add(plain);
    stats.add(plain); // the day must outlive the removal below, which takes one dictation off it
    ASSERT_EQ(stats.days.size(), 1);
    EXPECT_FALSE(stats.days.first().translated);
    stats.remove(translated); // absent stays absent
    ASSERT_EQ(stats.days.size(), 1);
    EXPECT_FALSE(stats.days.first().translated);

    stats.add(translated);
    stats.add(translated);
    EXPECT_EQ(stats.translated(at(2024, 3, 9, 23)), 2);
    stats.days.first().translated = 0;
    stats.remove(translated);
    EXPECT_EQ(stats.days.first().translated, 0) << "never below 0";
    EXPECT_EQ(stats.translated(at(2024, 3, 10)), 0);
}

// seedTranslated fills a count only if the day exists, the count is absent and the value is
// nonzero. Here 0 is refused, 3 is taken, and 5 is then refused because a count is set. A date
// with no day (10 March) returns false and creates no day.
TEST(StatsCounting, SeedTranslatedOnlyFillsAMissingCount)
{
    Stats stats;
    stats.add(dictation(at(2024, 3, 9, 9)));
    const QDateTime evening = at(2024, 3, 9, 21);
    EXPECT_FALSE(stats.seedTranslated(0, evening));
    EXPECT_TRUE(stats.seedTranslated(3, evening));
    EXPECT_FALSE(stats.seedTranslated(5, evening));
    EXPECT_EQ(stats.translated(evening), 3);
    EXPECT_FALSE(stats.seedTranslated(3, at(2024, 3, 10)));
    EXPECT_EQ(stats.days.size(), 1);
}

TEST(StatsCounting, BuildingFromItemsIgnoresTheirOrder)
{
    QList<Dictation> items;
    // i / 2 puts two dictations on each of 8, 9 and 10 March at hours 9 to 14. Even indexes carry
    // the path "/p<i>" and odd ones have none. Marking index 3 failed leaves a count of 5.
    for (int i = 0; i < 6; ++i) {
        Dictation d = dictation(at(2024, 3, 8 + i / 2, 9 + i), i + 1, 1.5, QStringLiteral("App"),
            i % 2 ? QString() : QStringLiteral("/p%1").arg(i));
        items.append(d);
    }
    items[3].status = QStringLiteral("failed");
    QList<Dictation> newestFirst(items.rbegin(), items.rend());
    const Stats oldestFirstStats = Stats::fromItems(items);
    EXPECT_EQ(Stats::fromItems(newestFirst), oldestFirstStats);
    EXPECT_EQ(oldestFirstStats.days.size(), 3);
    EXPECT_EQ(oldestFirstStats.all.count, 5);
    EXPECT_EQ(*oldestFirstStats.last, items[5].date);
    // On 10 March, i = 4 brings "/p4" and i = 5 brings an empty path, so "/p4" stays whichever
    // order the items come in.
    EXPECT_EQ(oldestFirstStats.days.last().apps.first().path, QStringLiteral("/p4"));
}

// tally(date) sums the whole day holding date: 00:00:00 and 23:59:59 both fall on 9 March, giving
// 2 + 3 words, while midnight of the 10th starts another day.
TEST(StatsCounting, TallyOnReadsTheDayThatContainsTheDate)
{
    Stats stats;
    stats.add(dictation(at(2024, 3, 9, 0, 0, 0), 2));
    stats.add(dictation(at(2024, 3, 9, 23, 59, 59), 3));
    EXPECT_EQ(stats.tally(at(2024, 3, 9, 12)).words, 5);
    EXPECT_EQ(stats.tally(at(2024, 3, 10, 0)).words, 0);
}

// The invariants every add and remove keeps, checked after each step of a random walk.
void expectInvariants(const Stats &stats)
{
    // Each hour and application entry present must have a count of at least 1, so an emptied entry
    // is removed, not left at zero. The hours and the applications each add up to the day total,
    // and the days add up to all. Seconds are compared within 1e-6 because sums of doubles depend
    // on the order of adds and removes.
    Tally sumDays;
    for (const DayStats &day : stats.days) {
        Tally hours, apps;
        for (const Tally &t : day.hours) {
            EXPECT_GE(t.count, 1);
            hours += t;
        }
        for (const AppTally &a : day.apps) {
            EXPECT_GE(a.tally.count, 1);
            apps += a.tally;
        }
        EXPECT_GE(day.total.count, 1);
        EXPECT_EQ(hours.count, day.total.count);
        EXPECT_EQ(hours.words, day.total.words);
        EXPECT_EQ(apps.count, day.total.count);
        EXPECT_EQ(apps.timedWords, day.total.timedWords);
        EXPECT_NEAR(apps.speak, day.total.speak, 1e-6);
        sumDays += day.total;
    }
    EXPECT_EQ(sumDays.count, stats.all.count);
    EXPECT_EQ(sumDays.words, stats.all.words);
    EXPECT_NEAR(sumDays.timedSecs, stats.all.timedSecs, 1e-6);
}

TEST(StatsCounting, AddAndRemoveKeepTheInvariants)
{
    // The fixed seed makes the walk the same on every run. About one step in three removes a
    // random counted dictation. Durations fall in [0, 3), so they land on both sides of the
    // one-second threshold.
    QRandomGenerator random(42);
    const QString apps[] = {QStringLiteral("A"), QStringLiteral("B"), QString()};
    QList<Dictation> counted;
    Stats stats;
    for (int step = 0; step < 400; ++step) {
        if (!counted.isEmpty() && random.bounded(3) == 0) {
            const Dictation d = counted.takeAt(random.bounded(counted.size()));
            stats.remove(d);
        } else {
            // Around the autumn clock change, so 25-hour days are part of the walk.
            const QDateTime t = at(2024, 10, 25).addSecs(random.bounded(4 * 86400));
            Dictation d = dictation(t, random.bounded(20), random.bounded(3.0), apps[random.bounded(3)]);
            d.note = random.bounded(2) == 0;
            stats.add(d);
            counted.append(d);
        }
        expectInvariants(stats);
    }
    // After every dictation is taken out again, no day and no total may remain.
    while (!counted.isEmpty())
        stats.remove(counted.takeLast());
    EXPECT_TRUE(stats.days.isEmpty());
    EXPECT_EQ(stats.all, Tally{});
}

TEST(DayKeyFormat, FormatsAndParsesStrictly)
{
    // Any moment of a day formats to its ISO date. parse accepts only "yyyy-MM-dd" written in
    // ASCII digits that names a real date, and it returns the start of that day. Years below 1000
    // are padded to four digits.
    const DayKeyFormat &format = Stats::keyFormat();
    for (const QDateTime &t : {at(2024, 3, 9, 0, 0, 0), at(2024, 3, 9, 12), at(2024, 3, 9, 23, 59, 59)})
        EXPECT_EQ(format.text(t), QStringLiteral("2024-03-09"));
    const auto start = format.parse(u"2024-03-09");
    ASSERT_TRUE(start);
    EXPECT_EQ(*start, at(2024, 3, 9, 0, 0, 0));
    for (const char *bad :
        {"09/03/2024", "2024-3-9", "2024-02-30", "", "2024-03-09 ", "２０２４-03-09", "+024-03-09"})
        EXPECT_FALSE(format.parse(QString::fromUtf8(bad))) << bad;
    EXPECT_EQ(format.text(QDate(987, 1, 2)), QStringLiteral("0987-01-02"));
}

TEST(DayKeyFormat, KeysStayInTheZoneCapturedAtFirstUse)
{
    // 2024-03-09 23:30 UTC is already the 10th in Paris but still the 9th in New York.
    const QDateTime moment(QDate(2024, 3, 9), QTime(23, 30), QTimeZone::utc());
    EXPECT_EQ(Stats::keyFormat().text(moment), QStringLiteral("2024-03-10"));
    // keyFormat keeps the zone it captured at first use, so a later change of the system zone does
    // not move keys. 23:30 UTC is 00:30 in Paris, hence hour key "0".
    changeSystemZone("America/New_York");
    EXPECT_EQ(Stats::keyFormat().text(moment), QStringLiteral("2024-03-10"));
    Stats stats;
    stats.add(dictation(moment));
    EXPECT_EQ(stats.days.firstKey(), QDate(2024, 3, 10));
    EXPECT_EQ(Stats::hourKey(moment), QStringLiteral("0"));

    useZone("America/New_York"); // a restart takes the new zone
    EXPECT_EQ(Stats::keyFormat().text(moment), QStringLiteral("2024-03-09"));
}

TEST(ReportCalendar, WeeksStartOnMondayWithFourDaysInTheFirst)
{
    // Weeks follow ISO rules: they start on Monday, and week 1 is the first with four days in the
    // new year. Sunday 3 January 2021 therefore belongs to week 53 of 2020, and Monday 30 December
    // 2024 to week 1 of 2025.
    EXPECT_EQ(ReportCalendar::startOfWeek(QDate(2024, 3, 10)), QDate(2024, 3, 4)); // Sunday → Monday
    EXPECT_EQ(ReportCalendar::startOfWeek(QDate(2024, 3, 4)), QDate(2024, 3, 4));
    int year = 0;
    EXPECT_EQ(ReportCalendar::weekOfYear(QDate(2021, 1, 3), &year), 53); // 2021 begins on a Friday
    EXPECT_EQ(year, 2020);
    EXPECT_EQ(ReportCalendar::weekOfYear(QDate(2024, 12, 30), &year), 1);
    EXPECT_EQ(year, 2025);
    EXPECT_EQ(Report::cal().locale().language(), QLocale::French);
    EXPECT_EQ(Report::cal().timeZone().id(), QByteArray("Europe/Paris"));
}

TEST(ReportCalendar, AddDaysKeepsTheWallClockAcrossClockChanges)
{
    const QDateTime before = at(2024, 3, 30, 0, 0, 0);
    // addDays keeps the wall time rather than adding 48 h. 30 March 00:00 plus two days is 1 April
    // 00:00, only 47 h later, because the 31st is an hour short.
    const QDateTime after = Report::cal().addDays(before, 2);
    EXPECT_EQ(after, at(2024, 4, 1, 0, 0, 0));
    EXPECT_EQ(before.secsTo(after), 47 * 3600);
}

} // namespace

namespace {

// add, remove, fromItems and dayKeys all skip a dictation marked migrated.
TEST(StatsCounting, MigratedRecordsAreNeitherCountedNorTakenOut)
{
    Stats stats;
    stats.add(dictation(at(2024, 3, 9, 10), 4));
    const Stats before = stats;
    Dictation migrated = dictation(at(2024, 3, 9, 11), 6);
    migrated.migrated = true;
    stats.add(migrated);
    EXPECT_EQ(stats, before);
    stats.remove(migrated);
    EXPECT_EQ(stats, before);
    EXPECT_EQ(Stats::fromItems({migrated}), Stats{});
    EXPECT_TRUE(Stats::dayKeys({migrated}).isEmpty());
}

} // namespace
