// The figures of the home page and the history list, across day boundaries and clock changes.
#include "stats_test_support.h"

#include "store/history_figures.h"
#include "store/remote_day.h"
#include "store/report_calendar.h"
#include "store/stats.h"

#include "support/printers.h"

#include <gtest/gtest.h>

using namespace stats_test;
using namespace history_figures;

namespace {

// Builds statistics whose only filled part is the overall tally, so the figures read from that
// tally can be checked alone.
Stats withAll(Tally all)
{
    Stats stats;
    stats.all = all;
    return stats;
}

TEST(HistoryFigures, MinutesSavedRoundHalfAwayAndNeverNegative)
{
    // Each case gives words, speaking seconds (the first and third values of the tally) and the
    // minutes expected. The cases fit fifty words a minute less the time spoken: 500 words are 10
    // minutes, less 300 seconds, giving 5; 125 words are 2.5 and round up to 3; 100 words less 600
    // seconds fall below zero and read 0.
    const struct {
        qint64 words;
        double speak;
        qint64 minutes;
    } cases[] = {{500, 300, 5}, {100, 600, 0}, {125, 0, 3}, {0, 0, 0}, {74, 0, 1}, {76, 60, 1}};
    for (const auto &c : cases)
        EXPECT_EQ(minutesSaved(withAll({c.words, 1, c.speak, 0, 0})), c.minutes) << c.words << " " << c.speak;
}

// Only the fourth and fifth values of the tally enter the figure: 300 words in 120 seconds give
// 150 a minute, 100 in 70 give 85.7, cut down to 85, and no timed seconds give 0 rather than a
// division by zero.
TEST(HistoryFigures, WordsPerMinuteUseOnlyTimedDictations)
{
    EXPECT_EQ(wordsPerMinute(withAll({999, 9, 999, 300, 120})), 150);
    EXPECT_EQ(wordsPerMinute(withAll({0, 0, 0, 100, 70})), 85);
    EXPECT_EQ(wordsPerMinute(withAll({500, 5, 60, 0, 0})), 0);
}

// Puts one dictation at noon, in the report calendar's zone, on each given day; noon keeps it far
// from midnight, so a day of 23 or 25 hours cannot move it to a neighbouring date.
Stats daysWithDictations(const QList<QDate> &days)
{
    Stats stats;
    for (const QDate &day : days)
        stats.add(dictation(QDateTime(day, QTime(12, 0), Report::cal().timeZone())));
    return stats;
}

struct StreakCase {
    const char *name;
    QList<int> daysBefore; // 0 = today, 1 = yesterday, …
    int streak;
};

class Streak : public ::testing::TestWithParam<StreakCase> { };

// "Today" is 2024-04-01 at 00:30, right after the spring clock change of 2024-03-31, so
// the days counted back include one of 23 hours.
TEST_P(Streak, CountsDaysInARowEndingTodayOrYesterday)
{
    // Days are counted back on calendar dates, not in hours, so the 23-hour day of 2024-03-31
    // still yields each date once.
    const QDate today(2024, 4, 1);
    QList<QDate> days;
    for (const int back : GetParam().daysBefore)
        days.append(today.addDays(-back));
    EXPECT_EQ(streak(daysWithDictations(days), at(2024, 4, 1, 0, 30)), GetParam().streak);
}

// The name lambda turns each row's name into the test's name, so names must stay unique and made
// of letters. A streak may end yesterday, as today may hold nothing yet, and a missing day stops
// the count: {0, 1, 3, 4} gives 2.
INSTANTIATE_TEST_SUITE_P(Cases, Streak,
    ::testing::Values(StreakCase{"todayAndTwoBefore", {0, 1, 2}, 3},
        StreakCase{"yesterdayAndBefore", {1, 2}, 2}, StreakCase{"neitherTodayNorYesterday", {2, 3, 4, 5}, 0},
        StreakCase{"gapEndsTheCount", {0, 1, 3, 4}, 2}, StreakCase{"onlyToday", {0}, 1},
        StreakCase{"none", {}, 0}, StreakCase{"acrossTheClockChange", {0, 1, 2, 3, 4, 5, 6, 7}, 8}),
    [](const auto &info) { return std::string(info.param.name); });

// The local day 2024-03-09 and the other computer's day 2024-03-08, merged, give two days in a row
// at the last minute of the 9th.
TEST(HistoryFigures, StreakUsesOtherComputersDaysToo)
{
    Stats shown = daysWithDictations({QDate(2024, 3, 9)});
    shown = shown.merged({RemoteDay{QStringLiteral("2024-03-08"), QStringLiteral("x"), {3, 1, 1, {}}, {}}});
    EXPECT_EQ(streak(shown, at(2024, 3, 9, 23, 59)), 2);
}

// The calendar keeps the zone it had before the system zone changes, so the dictation of the 9th
// stays today although Tokyo is already on the 10th.
TEST(HistoryFigures, TodayFollowsTheCapturedZoneNotALaterOne)
{
    const Stats stats = daysWithDictations({QDate(2024, 3, 9)});
    const QDateTime now = at(2024, 3, 9, 23, 0); // 22:00 UTC, already the 10th in Tokyo
    changeSystemZone("Asia/Tokyo");
    EXPECT_EQ(lastSevenDays(stats, now).last().words, 3);
    EXPECT_EQ(streak(stats, now), 1);
}

TEST(HistoryFigures, LastSevenDaysWithoutStatisticsAreZerosEndingToday)
{
    // With no statistics the week still has seven days at zero, from six days before today to
    // today, each dated at its midnight.
    const QList<DayWords> week = lastSevenDays(Stats{}, at(2024, 3, 9, 15));
    ASSERT_EQ(week.size(), 7);
    for (const DayWords &day : week)
        EXPECT_EQ(day.words, 0);
    EXPECT_EQ(week.first().date, at(2024, 3, 3, 0, 0, 0));
    EXPECT_EQ(week.last().date, at(2024, 3, 9, 0, 0, 0));
}

TEST(HistoryFigures, LastSevenDaysAcrossTheAutumnClockChange)
{
    Stats stats;
    stats.add(dictation(at(2024, 10, 27, 23, 59), 5)); // the 25-hour day, its last minute
    stats.add(dictation(at(2024, 10, 28, 0, 0), 7));
    stats.add(dictation(at(2024, 10, 22, 0, 10), 2)); // eight days back: outside the week
    // Now is just after midnight of the 29th, so the week runs from the 23rd to the 29th: the 22nd
    // falls out, and the two dictations a minute apart land on the 27th and the 28th, reading 5
    // and 7.
    const QList<DayWords> week = lastSevenDays(stats, at(2024, 10, 29, 0, 5));
    ASSERT_EQ(week.size(), 7);
    QList<qint64> words;
    for (int i = 0; i < 7; ++i) {
        words.append(week[i].words);
        EXPECT_EQ(week[i].date, at(2024, 10, 23 + i, 0, 0, 0)) << i;
    }
    EXPECT_EQ(words, (QList<qint64>{0, 0, 0, 0, 5, 7, 0}));
}

AppTally app(const char *name, const char *path, qint64 words)
{
    return AppTally{QString::fromUtf8(name), QString::fromUtf8(path), false, Tally{words, 1, 1, 0, 0}};
}

// Each inner list is one day from 2024-03-01 onward, so a later list is a newer day; entries are
// keyed by their name.
Stats appDays(const QList<QList<AppTally>> &perDay)
{
    Stats stats;
    for (int i = 0; i < perDay.size(); ++i) {
        DayStats &day = stats.days[QDate(2024, 3, 1).addDays(i)];
        for (const AppTally &a : perDay[i])
            day.apps.insert(QStringLiteral("app:") + a.name, a);
    }
    return stats;
}

TEST(HistoryFigures, ApplicationsRankByWordsThenName)
{
    const Stats stats = appDays(
        {{app("Gedit", "/g", 40), app("Zed", "/z", 40), app("Alpha", "/a", 40), app("Kate", "/k", 90),
            app("Mail", "/m", 10), app("Term", "/t", 5), app("Vim", "/v", 60), app("", "", 500)}});
    // Words rank first: Kate 90, Vim 60, the three tied at 40 by name, then Mail and Term; the
    // entry without a name is left out though it has the most words.
    const QList<AppWords> all = allApps(stats);
    QStringList names;
    for (const AppWords &a : all)
        names.append(a.name);
    EXPECT_EQ(names,
        (QStringList{QStringLiteral("Kate"), QStringLiteral("Vim"), QStringLiteral("Alpha"),
            QStringLiteral("Gedit"), QStringLiteral("Zed"), QStringLiteral("Mail"), QStringLiteral("Term")}));
    // The top list is the first five of the full ranking; with only two applications it holds
    // both.
    const QList<AppWords> top = topApps(stats);
    EXPECT_EQ(top, all.mid(0, 5));
    EXPECT_EQ(topApps(appDays({{app("A", "/a", 1), app("B", "/b", 2)}})).size(), 2);
}

TEST(HistoryFigures, EqualWordsRankByCodePointsOfTheComposedNames)
{
    // "ｆapp" starts with U+FF46, one UTF-16 unit above the surrogates that hold "😀app"'s first
    // code point; a decomposed "é" (e, then U+0301) composes to U+00E9 and so comes after "zed".
    const char *decomposed = "e\xcc\x81"
                             "crit";
    // All four tie at seven words, so the names alone decide; the decomposed name is still shown
    // as it was spelled.
    const Stats stats = appDays(
        {{app("😀app", "/s", 7), app("ｆapp", "/f", 7), app("zed", "/z", 7), app(decomposed, "/e", 7)}});
    QStringList names;
    for (const AppWords &a : allApps(stats))
        names.append(a.name);
    EXPECT_EQ(names,
        (QStringList{QStringLiteral("zed"), QString::fromUtf8(decomposed), QStringLiteral("ｆapp"),
            QStringLiteral("😀app")}));
}

// "Zoé" with its composed "é" and with an "e" followed by the combining accent: two names
// that read alike tie on every rule but their own spelling, and rank the same whichever was
// dictated on the newer day.
class HistoryFiguresTiesRankedOneWay : public testing::TestWithParam<bool> { };

TEST_P(HistoryFiguresTiesRankedOneWay, WhicheverSpellingIsNewer)
{
    const char *composed = "Zo\xc3\xa9";
    const char *decomposed = "Zoe\xcc\x81";
    const bool composedNewer = GetParam();
    const Stats stats = appDays({{app(composedNewer ? decomposed : composed, "/old", 2)},
        {app(composedNewer ? composed : decomposed, "/new", 2)}});
    QStringList names;
    for (const AppWords &a : allApps(stats))
        names.append(a.name);
    // The two spellings stay two entries, not merged, and the decomposed one comes first whichever
    // day is newer.
    EXPECT_EQ(names, (QStringList{QString::fromUtf8(decomposed), QString::fromUtf8(composed)}));
}

INSTANTIATE_TEST_SUITE_P(
    NewerDay, HistoryFiguresTiesRankedOneWay, testing::Bool(), [](const testing::TestParamInfo<bool> &info) {
        return std::string(info.param ? "composed_newer" : "decomposed_newer");
    });

// Kate's two days add up to 15 words and keep the path of the later day, /new; Mail, with 12,
// ranks below.
TEST(HistoryFigures, SameNameOnTwoDaysKeepsTheNewerPath)
{
    const Stats stats
        = appDays({{app("Kate", "/old", 10)}, {app("Mail", "/m", 12)}, {app("Kate", "/new", 5)}});
    EXPECT_EQ(allApps(stats),
        (QList<AppWords>{{QStringLiteral("Kate"), QStringLiteral("/new"), 15},
            {QStringLiteral("Mail"), QStringLiteral("/m"), 12}}));
}

Dictation record(const QDateTime &date, bool note, std::optional<QString> status = {},
    std::optional<QDateTime> recovered = {})
{
    Dictation d = dictation(date);
    d.note = note;
    d.status = std::move(status);
    d.recovered = recovered;
    return d;
}

TEST(HistoryFigures, HistoryHidesOnlyOldSuccessfulNotebookEntries)
{
    const QDateTime now = at(2024, 3, 9, 15);
    // A notebook entry two hours old or older is hidden when its status is absent or ok and it has
    // no recent recovery; a failed one, one recovered ten minutes ago and a non-notebook one stay,
    // in their order.
    const QList<Dictation> items{
        record(now.addSecs(-(2 * 3600 + 60)), true), // hidden
        record(now.addSecs(-(3600 + 59 * 60)), true), // shown
        record(now.addSecs(-2 * 3600), true), // hidden: at the limit
        record(now.addSecs(-3 * 3600), true, QStringLiteral("failed")), // shown
        record(now.addSecs(-3 * 3600), true, {}, now.addSecs(-600)), // shown: recovered lately
        record(now.addSecs(-3 * 3600), true, QStringLiteral("ok")), // hidden
        record(now.addSecs(-30 * 3600), false), // shown
    };
    const QList<Dictation> shown = history(items, now);
    EXPECT_EQ(shown, (QList<Dictation>{items[1], items[3], items[4], items[6]}));
}

} // namespace
