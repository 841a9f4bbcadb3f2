// "stats.json": the exact bytes written, reading back, and the files that are rejected.
#include "stats_test_support.h"

#include "store/stats.h"

#include "support/printers.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <QDir>

#include <cmath>
#include <limits>

using namespace stats_test;

namespace {

// Every test here writes and reads the same stats.json in the temporary home.
QString statsFileInHome()
{
    return test_support::tempHome() + QStringLiteral("/stats.json");
}

// Two days: one with a translated dictation to an application and a notebook entry,
// one with a single dictation at nine (whose hour key sorts after "14" as text).
Stats sample()
{
    // Mail is translated, so 9 March gets "translated":1 and 31 December gets no such member. The
    // note lasts 0.5 s, so it adds nothing to tw or ts. Its 250 ms shift makes it the newest
    // dictation, so last is written with a fraction of .25.
    Stats stats;
    Dictation mail = dictation(at(2024, 3, 9, 10, 15), 3, 2.5, QStringLiteral("Mail"), QStringLiteral("/m"));
    mail.translated = QStringLiteral("en");
    stats.add(mail);
    Dictation note = dictation(at(2024, 3, 9, 14, 0), 2, 0.5, QString(), QString());
    note.note = true;
    note.date = note.date.addMSecs(250);
    stats.add(note);
    stats.add(dictation(at(2023, 12, 31, 9, 0), 1, 1.25, QStringLiteral("Kate"), QStringLiteral("/k")));
    return stats;
}

// The bytes have no whitespace, and members are sorted by key at every level. Day keys sort as ISO
// dates, and hour keys as text, so "10" comes before "14". Numbers are written in short form: the
// day's s is 3, from 2.5 + 0.5, not 3.0.
TEST(StatsFile, WritesCompactSortedBytes)
{
    ASSERT_TRUE(sample().save(statsFileInHome()));
    const QByteArray expected
        = R"({"days":{"2023-12-31":{"apps":{"app:Kate":{"name":"Kate","note":false,"path":"/k",)"
          R"("tally":{"n":1,"s":1.25,"ts":1.25,"tw":1,"w":1}}},)"
          R"("hours":{"9":{"n":1,"s":1.25,"ts":1.25,"tw":1,"w":1}},)"
          R"("total":{"n":1,"s":1.25,"ts":1.25,"tw":1,"w":1}},)"
          R"("2024-03-09":{"apps":{"?carnet":{"name":"","note":true,"path":"",)"
          R"("tally":{"n":1,"s":0.5,"ts":0,"tw":0,"w":2}},)"
          R"("app:Mail":{"name":"Mail","note":false,"path":"/m","tally":{"n":1,"s":2.5,"ts":2.5,"tw":3,"w":3}}},)"
          R"("hours":{"10":{"n":1,"s":2.5,"ts":2.5,"tw":3,"w":3},"14":{"n":1,"s":0.5,"ts":0,"tw":0,"w":2}},)"
          R"("total":{"n":2,"s":3,"ts":2.5,"tw":3,"w":5},"translated":1}},)"
          R"("last":731682000.25,"version":1})";
    EXPECT_EQ(readAll(statsFileInHome()), expected);
}

TEST(StatsFile, EmptyStatisticsHaveNoLast)
{
    ASSERT_TRUE(Stats{}.save(statsFileInHome()));
    // Empty statistics leave out the last member altogether rather than writing null.
    EXPECT_EQ(readAll(statsFileInHome()), QByteArray(R"({"days":{},"version":1})"));
}

TEST(StatsFile, ReadsBackWhatItWrote)
{
    // The round trip must give equal statistics even with quotes, a backslash, a newline, a
    // surrogate pair, U+0001, and seconds such as 0.1 + 0.2 or 1e-7. This means strings are
    // escaped and decoded in full, and seconds are written with enough digits to read back the
    // same.
    Stats stats = sample();
    // Names that need escaping or lie outside the basic plane, and awkward fractions.
    stats.add(dictation(at(2024, 3, 9, 20), 4, 0.1 + 0.2, QStringLiteral("Quo\"te\\ \n 😀 é"),
        QStringLiteral("/chemin/à/l'app")));
    stats.add(dictation(at(2024, 3, 9, 21), 4, 1e-7, QStringLiteral("\u0001ctrl")));
    ASSERT_TRUE(stats.save(statsFileInHome()));
    const auto loaded = Stats::load(statsFileInHome());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded, stats);
}

TEST(StatsFile, KeysOutsideTheBasicPlaneSortByCodePoint)
{
    // U+FF01 sorts before U+1F600 by code point, though after it by UTF-16 unit.
    Stats stats;
    stats.add(dictation(at(2024, 3, 9, 10), 1, 2, QStringLiteral("😀")));
    stats.add(dictation(at(2024, 3, 9, 11), 1, 2, QStringLiteral("！")));
    const QByteArray bytes = stats.toFileBytes();
    EXPECT_LT(bytes.indexOf("app:！"), bytes.indexOf("app:😀"));
}

// JSON has no way to write infinity, so save returns false and the old "previous" content stays.
// Saving into a directory that does not exist also fails instead of creating it.
TEST(StatsFile, NumbersThatCannotBeWrittenFailWithoutTouchingTheFile)
{
    writeAll(statsFileInHome(), "previous");
    Stats stats = sample();
    stats.days.first().total.speak = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(stats.save(statsFileInHome()));
    EXPECT_EQ(readAll(statsFileInHome()), QByteArray("previous"));
    EXPECT_FALSE(sample().save(test_support::tempHome() + QStringLiteral("/missing/stats.json")));
}

struct RejectCase {
    const char *name;
    const char *json;
};

class StatsFileRejects : public ::testing::TestWithParam<RejectCase> { };

// load returns nothing for the whole file when any part is wrong; it never returns a partly read
// Stats.
TEST_P(StatsFileRejects, AnyWrongPartRejectsTheWholeFile)
{
    writeAll(statsFileInHome(), GetParam().json);
    EXPECT_FALSE(Stats::load(statsFileInHome()));
}

// TALLY is one valid tally. DAY puts a day body under "2024-03-09" in an otherwise valid file, so
// each case can break a single member.
#define TALLY R"({"n":1,"s":1,"ts":1,"tw":1,"w":1})"
#define DAY(inner) R"({"days":{"2024-03-09":)" inner R"(},"version":1})"
// Together the cases require the following. version must be a whole number of at least 1. days
// must be an object. A tally needs all five numbers, with whole counts. A day needs hours and
// total. An application needs a boolean note, a path and a tally. Strings such as "1" or "no" are
// refused in place of numbers or booleans, and the parser refuses trailing data, trailing commas,
// leading zeros, numbers that overflow, bad escapes, raw control characters and invalid UTF-8.
INSTANTIATE_TEST_SUITE_P(Cases, StatsFileRejects,
    ::testing::Values(RejectCase{"notJson", "{"}, RejectCase{"array", "[]"},
        RejectCase{"versionZero", R"({"days":{},"version":0})"},
        RejectCase{"versionMissing", R"({"days":{}})"},
        RejectCase{"versionFraction", R"({"days":{},"version":1.5})"},
        RejectCase{"versionText", R"({"days":{},"version":"1"})"},
        RejectCase{"daysMissing", R"({"version":1})"}, RejectCase{"daysArray", R"({"days":[],"version":1})"},
        RejectCase{"lastText", R"({"days":{},"last":"x","version":1})"},
        RejectCase{"tallyWithoutTw", DAY(R"({"apps":{},"hours":{},"total":{"n":1,"s":1,"ts":1,"w":1}})")},
        RejectCase{
            "wordsFraction", DAY(R"({"apps":{},"hours":{},"total":{"n":1,"s":1,"ts":1,"tw":1,"w":1.5}})")},
        RejectCase{
            "secondsText", DAY(R"({"apps":{},"hours":{},"total":{"n":1,"s":"1","ts":1,"tw":1,"w":1}})")},
        RejectCase{"hoursMissing", DAY(R"({"apps":{},"total":)" TALLY "}")},
        RejectCase{"hourNotTally", DAY(R"({"apps":{},"hours":{"3":5},"total":)" TALLY "}")},
        RejectCase{"appNoteText",
            DAY(R"({"apps":{"?x":{"name":"","note":"no","path":"","tally":)" TALLY
                R"(}},"hours":{},"total":)" TALLY "}")},
        RejectCase{"appWithoutPath",
            DAY(R"({"apps":{"?x":{"name":"","note":false,"tally":)" TALLY R"(}},"hours":{},"total":)" TALLY
                "}")},
        RejectCase{"translatedText", DAY(R"({"apps":{},"hours":{},"total":)" TALLY R"(,"translated":"2"})")},
        // A wrong type in a day that would be dropped for its key still rejects the file.
        RejectCase{"badDayUnderBadKey", R"({"days":{"hier":{"total":3}},"version":1})"},
        // Not JSON at all, in the many ways a damaged file can fail to be.
        RejectCase{"empty", ""}, RejectCase{"trailingGarbage", R"({"days":{},"version":1} x)"},
        RejectCase{"trailingComma", R"({"days":{},"version":1,})"},
        RejectCase{"cutShort", R"({"days":{"2024-03-09":{"apps":{},"hours":{},"total":)" TALLY},
        RejectCase{"leadingZero", R"({"days":{},"version":01})"},
        RejectCase{"hugeNumber", R"({"days":{},"version":1,"last":1e400})"},
        RejectCase{"integerTooLarge", R"({"days":{},"version":99999999999999999999})"},
        RejectCase{"badEscape", R"({"days":{},"version":1,"x":"\q"})"},
        RejectCase{"rawControl", "{\"days\":{},\"version\":1,\"x\":\"a\tb\"}"},
        RejectCase{"badUtf8", "{\"days\":{},\"version\":1,\"x\":\"\xC3\x28\"}"},
        RejectCase{"unknownKeyBadValue", R"({"days":{},"version":1,"x":[1,}]})"},
        // Dates no file of ours can hold, thousands of years away (a count or a duration outside
        // the file's bounds is read as the nearest bound: StatsOfAnEarlierVersion).
        RejectCase{"lastAeonsAway", R"({"days":{},"version":1,"last":-9.2e15})"},
        RejectCase{"lastFarFuture", R"({"days":{},"version":1,"last":1e17})"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(StatsFile, DropsDaysItCannotPlaceAndRebuildsTotals)
{
    // A key that is not an ISO date, or a day with n 0, drops only that day and does not reject
    // the file. The unknown members "extra" and "all" are ignored, and version 7 is accepted.
    writeAll(statsFileInHome(),
        R"({"days":{)"
        R"("2024-03-09":{"apps":{},"hours":{},"total":{"n":2,"s":3.5,"ts":3,"tw":7,"w":9}},)"
        R"("2024-03-10":{"apps":{},"hours":{},"total":{"n":0,"s":1,"ts":1,"tw":1,"w":100}},)"
        R"("10/03/2024":{"apps":{},"hours":{},"total":{"n":5,"s":1,"ts":1,"tw":1,"w":100}},)"
        R"("2024-03-11":{"apps":{},"hours":{},"total":{"n":1,"s":1,"ts":0,"tw":0,"w":4},"translated":2,"extra":true}},)"
        R"("all":{"n":999},"version":7})");
    const auto loaded = Stats::load(statsFileInHome());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->days.keys(), (QList<QDate>{QDate(2024, 3, 9), QDate(2024, 3, 11)}));
    // all is rebuilt from the two days kept, not read from the file: words 9 + 4, count 2 + 1,
    // seconds 3.5 + 1, tw 7 + 0, ts 3 + 0.
    EXPECT_EQ(loaded->all, (Tally{13, 3, 4.5, 7, 3}));
    EXPECT_EQ(loaded->days.last().translated, 2);
    EXPECT_FALSE(loaded->last);
}

TEST(StatsFile, ToleratesWhatValidJsonMayHold)
{
    // Spaces, unknown members of any kind, escapes, integers written with a fraction or an
    // exponent, and null for the optional members.
    writeAll(statsFileInHome(), QByteArray(R"( { "extra" : [1, -2.5e3, "x", {"y": [true, false, null]}],
        "days" : { "2024-03-09" : { "apps" : { "app:\u00c9\ud83d\ude00\/" : { "name" : "\u00c9\ud83d\ude00\/",
        "note" : false, "path" : "", "tally" : { "n" : 1.0, "s" : 2, "ts" : 0, "tw" : 0, "w" : 3e0 } } },
        "hours" : { "10" : { "n" : 1, "s" : 2, "ts" : 0, "tw" : 0, "w" : 3 } },
        "total" : { "n" : 1, "s" : 2, "ts" : 0, "tw" : 0, "w" : 3 }, "translated" : null } },
        "last" : null, "version" : 2 } )"));
    const auto loaded = Stats::load(statsFileInHome());
    ASSERT_TRUE(loaded);
    const DayStats &day = loaded->days.value(QDate(2024, 3, 9));
    EXPECT_EQ(day.apps.keys(), QStringList{QStringLiteral("app:É😀/")});
    EXPECT_EQ(day.apps.first().tally, (Tally{3, 1, 2, 0, 0}));
    EXPECT_FALSE(day.translated);
    EXPECT_FALSE(loaded->last);
    EXPECT_EQ(loaded->all, (Tally{3, 1, 2, 0, 0}));
}

// When a key appears twice, the later value wins, so Kate takes "/b" with 4 words and hour "9"
// takes 2 words. Days and hours are stored by key whatever their order in the file: dates by
// calendar and hours as text, so "10" comes before "9".
TEST(StatsFile, MembersOutOfOrderOrMetTwiceKeepTheirLastValue)
{
    // This program writes members sorted and once; another writer may not.
    writeAll(statsFileInHome(),
        R"({"version":1,"days":{)"
        R"("2024-03-10":{"total":{"n":1,"s":1,"ts":0,"tw":0,"w":1},"hours":{},"apps":{}},)"
        R"("2024-03-09":{"total":{"n":3,"s":1,"ts":0,"tw":0,"w":6},"apps":{)"
        R"("app:Kate":{"name":"Kate","note":false,"path":"/a","tally":{"n":1,"s":1,"ts":0,"tw":0,"w":1}},)"
        R"("app:Kate":{"name":"Kate","note":false,"path":"/b","tally":{"n":2,"s":1,"ts":0,"tw":0,"w":4}}},)"
        R"("hours":{"9":{"n":1,"s":1,"ts":0,"tw":0,"w":1},"10":{"n":2,"s":1,"ts":0,"tw":0,"w":5},)"
        R"("9":{"n":1,"s":1,"ts":0,"tw":0,"w":2}}}}})");
    const auto loaded = Stats::load(statsFileInHome());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->days.keys(), (QList<QDate>{QDate(2024, 3, 9), QDate(2024, 3, 10)}));
    const DayStats &day = loaded->days.value(QDate(2024, 3, 9));
    EXPECT_EQ(day.hours.keys(), (QStringList{QStringLiteral("10"), QStringLiteral("9")}));
    EXPECT_EQ(day.hours.value(QStringLiteral("9")).words, 2);
    EXPECT_EQ(day.hours.value(QStringLiteral("10")).words, 5);
    ASSERT_EQ(day.apps.size(), 1);
    EXPECT_EQ(day.apps.first().path, QStringLiteral("/b"));
    EXPECT_EQ(day.apps.first().tally.words, 4);
}

TEST(StatsFile, UnknownMembersMayNestButNotWithoutEnd)
{
    // Builds a valid file whose unknown member "x" nests depth empty arrays. 50 levels load, while
    // 100000 are refused rather than followed.
    const auto nested = [](int depth) {
        QByteArray json(R"({"days":{},"version":1,"x":)");
        json.append(depth, '[').append(depth, ']').append('}');
        return json;
    };
    writeAll(statsFileInHome(), nested(50));
    EXPECT_TRUE(Stats::load(statsFileInHome()));
    writeAll(statsFileInHome(), nested(100000)); // would exhaust the stack if followed
    EXPECT_FALSE(Stats::load(statsFileInHome()));
}

TEST(StatsFile, MissingFileReadsAsNothing)
{
    // An absent file also gives no Stats, so this return alone does not tell a missing file from a
    // refused one.
    EXPECT_FALSE(Stats::load(statsFileInHome()));
}

} // namespace
