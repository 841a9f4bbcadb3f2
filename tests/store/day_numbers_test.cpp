// Compact day numbers for upload, the other computers' rows and their merge for display.
#include "stats_test_support.h"

#include "store/day_numbers.h"
#include "store/remote_day.h"
#include "store/stats.h"
#include "store/stats_shown.h"

#include "support/printers.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

using namespace stats_test;

namespace {

// Builds statistics holding the single day 2024-03-09, with `total` as both that day's and the
// overall tally and `hours` as its per-hour tallies.
Stats oneDay(Tally total, QMap<QString, Tally> hours = {})
{
    Stats stats;
    DayStats day;
    day.total = total;
    day.hours = std::move(hours);
    stats.days.insert(QDate(2024, 3, 9), day);
    stats.all = total;
    return stats;
}

// Builds a remote row for one day from another computer, with device "autre" unless given and no
// update stamp.
RemoteDay row(const char *jour, qint64 mots, qint64 dictees, qint64 secondes,
    QMap<QString, HourCount> heures = {}, const char *device = "autre")
{
    return RemoteDay{
        QString::fromLatin1(jour), QString::fromLatin1(device), {mots, dictees, secondes, heures}, {}};
}

struct BoundsCase {
    const char *name;
    Tally total;
    DayNumbers expected;
};

class DayNumbersBounds : public ::testing::TestWithParam<BoundsCase> { };

// The moment 20:00 on 2024-03-09 selects the one stored day.
TEST_P(DayNumbersBounds, DayFiguresAreRoundedAndBounded)
{
    const DayNumbers n = oneDay(GetParam().total).numbers(at(2024, 3, 9, 20));
    EXPECT_EQ(n, GetParam().expected);
}

// Each figure is rounded half up, then held within bounds: negatives give 0, words stop at 200000,
// dictations at 20000 and seconds at 86400. For example, 12.5 s gives 13 and 90000.4 s gives
// 86400.
INSTANTIATE_TEST_SUITE_P(Cases, DayNumbersBounds,
    ::testing::Values(BoundsCase{"aboveBounds", {250000, 25000, 90000.4, 0, 0}, {200000, 20000, 86400, {}}},
        BoundsCase{"halfRoundsUp", {10, 2, 12.5, 0, 0}, {10, 2, 13, {}}},
        BoundsCase{"belowHalf", {10, 2, 12.4, 0, 0}, {10, 2, 12, {}}},
        BoundsCase{"negative", {-5, 1, -3, 0, 0}, {0, 1, 0, {}}},
        BoundsCase{"hugeSeconds", {1, 1, 1e300, 0, 0}, {1, 1, 86400, {}}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DayNumbers, MissingDayGivesZeros)
{
    // Asking for 2024-03-10, a day with no entry, gives default numbers, which are all zeros with
    // no hours.
    EXPECT_EQ(oneDay({5, 1, 5, 5, 5}).numbers(at(2024, 3, 10)), DayNumbers{});
}

TEST(DayNumbers, HoursKeepOnlyUsableEntries)
{
    // Only "7" and "08" survive, and "08" comes out keyed "8". Its -2 words become 0 and its 1.5 s
    // becomes 2, while the 0.5 s under "7" becomes 1. "9" is dropped for having no dictations, and
    // "24" and "x" are dropped as no hour of the day.
    const Stats stats = oneDay({30, 4, 10, 0, 0},
        {{QStringLiteral("7"), {5, 1, 0.5, 0, 0}}, {QStringLiteral("08"), {-2, 1, 1.5, 0, 0}},
            {QStringLiteral("9"), {5, 0, 3, 0, 0}}, {QStringLiteral("24"), {5, 1, 3, 0, 0}},
            {QStringLiteral("x"), {5, 1, 3, 0, 0}}});
    const DayNumbers n = stats.numbers(at(2024, 3, 9));
    EXPECT_EQ(n.heures,
        (QMap<QString, HourCount>{{QStringLiteral("7"), {5, 1, 1}}, {QStringLiteral("8"), {0, 1, 2}}}));
}

TEST(DayNumbers, CountedDictationsGiveTheirHours)
{
    Stats stats;
    stats.add(dictation(at(2024, 3, 31, 10, 30), 4, 2.4)); // spring-forward day: elapsed hour 9
    stats.add(dictation(at(2024, 3, 31, 10, 45), 2, 0.4));
    const DayNumbers n = stats.numbers(at(2024, 3, 31, 23));
    // The seconds 2.4 + 0.4 = 2.8 round to 3 for both the day and hour "9".
    EXPECT_EQ(n, (DayNumbers{6, 2, 3, {{QStringLiteral("9"), {6, 2, 3}}}}));
}

TEST(StatsMerge, UnusableRowsChangeNothing)
{
    Stats local;
    local.add(dictation(at(2024, 3, 9, 10)));
    // The rows that change nothing are one with zero dictations, one with an empty day, one in
    // day/month/year form and one naming a date that does not exist.
    for (const RemoteDay &r : {row("2024-03-09", 500, 0, 20), row("", 5, 1, 2), row("09/03/2024", 5, 1, 2),
             row("2024-02-30", 5, 1, 2)})
        EXPECT_EQ(local.merged({r}), local) << r.jour.toStdString();
}

TEST(StatsMerge, SecondsDecideTheTimedFigures)
{
    // With zero seconds the row adds words and a dictation, but the last two tally figures stay 0.
    // With 5 seconds they take its 10 words and 5 seconds. No application entry is ever made.
    const Stats untimed = Stats{}.merged({row("2024-03-09", 10, 1, 0)});
    EXPECT_EQ(untimed.days.value(QDate(2024, 3, 9)).total, (Tally{10, 1, 0, 0, 0}));
    EXPECT_EQ(untimed.all, (Tally{10, 1, 0, 0, 0}));
    EXPECT_TRUE(untimed.days.value(QDate(2024, 3, 9)).apps.isEmpty());
    const Stats timed = Stats{}.merged({row("2024-03-09", 10, 1, 5)});
    EXPECT_EQ(timed.all, (Tally{10, 1, 5, 10, 5}));
}

TEST(StatsMerge, HourMembersLandInTheirLocalHour)
{
    // "07" and "+8" read as hours 7 and 8. "24", "-1" and "x" are dropped. Hour 8's zero seconds
    // leave its last two figures at 0.
    const Stats merged = Stats{}.merged({row("2024-03-09", 20, 3, 9,
        {{QStringLiteral("07"), {4, 1, 2}}, {QStringLiteral("+8"), {3, 1, 0}},
            {QStringLiteral("9"), {5, 0, 0}}, {QStringLiteral("10"), {0, 0, 4}},
            {QStringLiteral("24"), {1, 1, 1}}, {QStringLiteral("-1"), {1, 1, 1}},
            {QStringLiteral("x"), {1, 1, 1}}})});
    const auto &hours = merged.days.first().hours;
    EXPECT_EQ(hours,
        (QMap<QString, Tally>{{QStringLiteral("7"), {4, 1, 2, 4, 2}}, {QStringLiteral("8"), {3, 1, 0, 0, 0}},
            {QStringLiteral("9"), {5, 0, 0, 0, 0}}}));
}

TEST(StatsMerge, RowsAddToLocalDaysWithoutTouchingApplicationsOrLast)
{
    Stats local;
    local.add(dictation(at(2024, 3, 9, 7, 30), 4, 2));
    Dictation translated = dictation(at(2024, 3, 9, 8), 1, 0.5);
    translated.translated = QStringLiteral("en");
    local.add(translated);
    const Stats before = local;

    // The rows come from two devices for the same day and are all added. Hour 7 gets the local {4,
    // 1, 2, 4, 2} plus mac-a's {10, 2, 6, 10, 6}, giving {14, 3, 8, 14, 8}. The overall tally adds
    // the 2024-03-12 row's {3, 1, 1, 3, 1} to the day's 16 words, 5 dictations and 8.5 s.
    const Stats merged
        = local.merged({row("2024-03-09", 10, 2, 6, {{QStringLiteral("7"), {10, 2, 6}}}, "mac-a"),
            row("2024-03-09", 1, 1, 0, {}, "mac-b"), row("2024-03-12", 3, 1, 1, {}, "mac-a")});
    EXPECT_EQ(local, before) << "the receiver is not changed";
    const DayStats &day = merged.days.value(QDate(2024, 3, 9));
    EXPECT_EQ(day.total, (Tally{16, 5, 8.5, 14, 8}));
    EXPECT_EQ(day.hours.value(QStringLiteral("7")), (Tally{14, 3, 8, 14, 8}));
    // The application tallies, the translated count and the last dictation come from the local
    // side only.
    EXPECT_EQ(day.apps, before.days.first().apps);
    EXPECT_EQ(day.translated, 1);
    EXPECT_EQ(merged.days.value(QDate(2024, 3, 12)).total.count, 1);
    EXPECT_EQ(merged.all, (Tally{19, 6, 9.5, 17, 9}));
    EXPECT_EQ(merged.last, before.last);
}

TEST(StatsMerge, RemoteKeysReadInTheCapturedZone)
{
    // The row's key names a calendar day; a later zone change does not move it.
    changeSystemZone("Asia/Tokyo");
    // The row is read after the zone change to Tokyo, yet it still lands on 2024-03-09. A moment
    // late that same day counts it.
    const Stats merged = Stats{}.merged({row("2024-03-09", 1, 1, 1)});
    EXPECT_EQ(merged.days.firstKey(), QDate(2024, 3, 9));
    EXPECT_EQ(merged.tally(at(2024, 3, 9, 23, 30)).count, 1);
}

struct ReadCase {
    const char *name;
    const char *json;
    RemoteDay expected;
};

class RemoteDayReading : public ::testing::TestWithParam<ReadCase> { };

TEST_P(RemoteDayReading, ReadsLeniently)
{
    // Each case is one row object, wrapped here into a one-element array.
    const auto rows = RemoteDay::listFromJson(QByteArray("[") + GetParam().json + "]");
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1);
    EXPECT_EQ(rows->first(), GetParam().expected);
}

// Expected row for 2024-03-09 with the defaults that ROW writes: one dictation, 2 seconds and
// device "h".
RemoteDay expect(qint64 mots, qint64 dictees = 1, qint64 secondes = 2, const char *device = "h",
    QMap<QString, HourCount> heures = {}, std::optional<QString> maj = {})
{
    return RemoteDay{
        QStringLiteral("2024-03-09"), QString::fromLatin1(device), {mots, dictees, secondes, heures}, maj};
}

// String-literal joining puts the common keys before the case's own members and then closes the
// object.
#define ROW(rest) R"({"jour":"2024-03-09","device_hash":"h","dictees":1,"secondes":2,)" rest "}"
INSTANTIATE_TEST_SUITE_P(Cases, RemoteDayReading,
    ::testing::Values(ReadCase{"integer", ROW(R"("mots":12)"), expect(12)},
        ReadCase{"halfUp", ROW(R"("mots":12.5)"), expect(13)},
        ReadCase{"negativeHalf", ROW(R"("mots":-2.5)"), expect(0)},
        ReadCase{"negative", ROW(R"("mots":-4)"), expect(0)},
        ReadCase{"text", ROW(R"("mots":"12")"), expect(0)},
        ReadCase{"boolean", ROW(R"("mots":true)"), expect(0)},
        ReadCase{"null", ROW(R"("mots":null)"), expect(0)},
        ReadCase{"huge", ROW(R"("mots":1e300)"), expect(0)},
        ReadCase{
            "noDevice", R"({"jour":"2024-03-09","mots":1,"dictees":1,"secondes":2})", expect(1, 1, 2, "")},
        ReadCase{"deviceNumber", R"({"jour":"2024-03-09","device_hash":5,"mots":1,"dictees":1,"secondes":2})",
            expect(1, 1, 2, "")},
        ReadCase{"hourOnlyM", ROW(R"("mots":1,"heures":{"07":{"m":3}})"),
            expect(1, 1, 2, "h", {{QStringLiteral("07"), {3, 0, 0}}})},
        ReadCase{"hourRounded", ROW(R"("mots":1,"heures":{"7":{"m":-3,"d":2,"s":8.6}})"),
            expect(1, 1, 2, "h", {{QStringLiteral("7"), {-3, 2, 9}}})},
        ReadCase{"hoursArray", ROW(R"("mots":1,"heures":[])"), expect(1)},
        ReadCase{"oneHourNotObject", ROW(R"("mots":1,"heures":{"7":{"m":3},"8":4})"), expect(1)},
        ReadCase{"majKept", ROW(R"("mots":1,"maj":"2024-03-09T10:11:12.123456+00:00")"),
            expect(1, 1, 2, "h", {}, QStringLiteral("2024-03-09T10:11:12.123456+00:00"))},
        ReadCase{"majNumber", ROW(R"("mots":1,"maj":12)"), expect(1)}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RemoteDayList, AMissingOrWrongDayKeyMakesTheWholeListUndecodable)
{
    // A single element without a string "jour" fails the whole list. So do a non-object element, a
    // top-level object and text that is not JSON. An empty array gives an empty list.
    EXPECT_FALSE(RemoteDay::listFromJson(R"([{"jour":"2024-03-09"},{"mots":4}])"));
    EXPECT_FALSE(RemoteDay::listFromJson(R"([{"jour":20240309}])"));
    EXPECT_FALSE(RemoteDay::listFromJson(R"([3])"));
    EXPECT_FALSE(RemoteDay::listFromJson(R"({"jour":"2024-03-09"})"));
    EXPECT_FALSE(RemoteDay::listFromJson("nope"));
    EXPECT_EQ(RemoteDay::listFromJson("[]"), QList<RemoteDay>{});
}

TEST(RemoteDayList, WrittenRowsReadBackTheSame)
{
    const QList<RemoteDay> rows{row("2024-03-09", 3, 1, 2, {{QStringLiteral("7"), {3, 1, 2}}}),
        RemoteDay{QStringLiteral("2024-03-10"), QString(), {0, 0, 0, {}}, QStringLiteral("t")}};
    // The first row has no update stamp, so no "maj" key is written for it. Its hour is written
    // with all three members, including "d".
    const QByteArray bytes = RemoteDay::listToJson(rows);
    EXPECT_EQ(RemoteDay::listFromJson(bytes), rows);
    const QJsonObject first = QJsonDocument::fromJson(bytes).array().first().toObject();
    EXPECT_EQ(first.keys(),
        (QStringList{QStringLiteral("device_hash"), QStringLiteral("dictees"), QStringLiteral("heures"),
            QStringLiteral("jour"), QStringLiteral("mots"), QStringLiteral("secondes")}));
    EXPECT_TRUE(first.value(QStringLiteral("heures"))
                    .toObject()
                    .value(QStringLiteral("7"))
                    .toObject()
                    .contains(QStringLiteral("d")));
}

// Unlike remote rows, the own form rejects the whole value when a key is missing or a count has a
// fraction.
TEST(DayNumbersJson, OwnFormRequiresEveryKey)
{
    const DayNumbers n{3, 1, 2, {{QStringLiteral("7"), {3, 1, 2}}}};
    EXPECT_EQ(DayNumbers::fromJson(n.toJson()), n);
    QJsonObject missing = n.toJson();
    missing.remove(QStringLiteral("secondes"));
    EXPECT_FALSE(DayNumbers::fromJson(missing));
    QJsonObject fraction = n.toJson();
    fraction.insert(QStringLiteral("mots"), 2.5);
    EXPECT_FALSE(DayNumbers::fromJson(fraction));
}

TEST(ShownStats, MergesOnceUntilEitherSideChanges)
{
    Stats local;
    local.add(dictation(at(2024, 3, 9, 10), 4));
    ShownStats shown;
    const QList<RemoteDay> rows{row("2024-03-09", 10, 1, 5, {}, "a"), row("2024-03-08", 2, 1, 1, {}, "b")};
    // setOthers returns whether the rows differ from those held. The merged result is kept, so a
    // second shown() with the same rows does no new merge. Words: 4 local + 10 + 2 = 16.
    EXPECT_TRUE(shown.setOthers(rows));
    EXPECT_EQ(shown.shown(local).all.words, 16);
    EXPECT_EQ(shown.shown(local).all.words, 16);
    EXPECT_EQ(shown.merges(), 1);

    EXPECT_FALSE(shown.setOthers(rows)) << "equal rows are no change";
    shown.shown(local);
    EXPECT_EQ(shown.merges(), 1);

    EXPECT_TRUE(shown.setOthers({rows[1], rows[0]})) << "another order is a change";
    shown.shown(local);
    EXPECT_EQ(shown.merges(), 2);

    // The kept result is dropped by clear() after the local statistics change, and the next
    // shown() merges again, giving 17.
    local.add(dictation(at(2024, 3, 9, 11), 1));
    shown.clear();
    EXPECT_EQ(shown.shown(local).all.words, 17);
    EXPECT_EQ(shown.merges(), 3);

    // With no other rows, shown() gives the local statistics unchanged.
    EXPECT_TRUE(shown.setOthers({}));
    EXPECT_EQ(shown.shown(local), local);
}

TEST(ShownStats, MergeNeverReachesWhatIsSavedOrUploaded)
{
    Stats local;
    local.add(dictation(at(2024, 3, 9, 10), 4, 2));
    const QByteArray savedBefore = local.toFileBytes();
    const DayNumbers uploadBefore = local.numbers(at(2024, 3, 9));
    ShownStats shown;
    // The shown words are 4 + 10 = 14, while the local file bytes and the upload numbers stay
    // exactly as before the merge.
    shown.setOthers({row("2024-03-09", 10, 1, 5, {{QStringLiteral("10"), {10, 1, 5}}})});
    EXPECT_EQ(shown.shown(local).all.words, 14);
    EXPECT_EQ(local.toFileBytes(), savedBefore);
    EXPECT_EQ(local.numbers(at(2024, 3, 9)), uploadBefore);
}

} // namespace
