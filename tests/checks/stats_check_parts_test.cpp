// The parts of the statistics check on their own: the reference figures, the figures of a
// store as of the check's moment, the printed forms, the report comparison and the
// invented history.
#include "checks/stats_check.h"
#include "pages/report_model.h"
#include "store/report_calendar.h"
#include "store/store.h"

#include "stats_check_test_support.h"

#include <gtest/gtest.h>

using namespace stats_check_test;
using checks::StatsTest;

namespace {

// Builds a dictation of exactly `words` words: "mot " repeated and trimmed, so 3 gives "mot mot
// mot"; seconds is the spoken time.
Dictation spoken(
    const QDateTime &date, int words, double seconds, const QString &app = QStringLiteral("Notes"))
{
    Dictation d = dictation(date, QStringLiteral("mot ").repeated(words).trimmed(), app);
    d.seconds = seconds;
    return d;
}

struct SavedCase {
    int words;
    double seconds;
    qint64 minutes;
};

class LegacyMinutesSaved : public ::testing::TestWithParam<SavedCase> { };

TEST_P(LegacyMinutesSaved, RoundsHalvesAwayFromZeroAndNeverGoesNegative)
{
    const Zone zone("Europe/Paris");
    const QDateTime now = local(2026, 5, 12, 12);
    const SavedCase c = GetParam();
    EXPECT_EQ(StatsTest::legacy({spoken(now.addSecs(-60), c.words, c.seconds)}, now).minutesSaved, c.minutes);
}

// The rows fit words at 50 a minute less the spoken minutes: 25 and 125 words in 0 s give 0.5 and
// 2.5, rounded to 1 and 3, and 10 words in 60 s give -0.8, held at 0.
INSTANTIATE_TEST_SUITE_P(Cases, LegacyMinutesSaved,
    ::testing::Values(
        SavedCase{100, 60, 1}, SavedCase{25, 0, 1}, SavedCase{125, 0, 3}, SavedCase{10, 60, 0}));

TEST(StatsCheckLegacy, SpeedStreakWeekAndApplications)
{
    const Zone zone("Europe/Paris");
    const QDateTime now = local(2026, 5, 12, 12);
    Dictation failed = spoken(now.addSecs(-30), 50, 9, QStringLiteral("Ratée"));
    failed.status = QStringLiteral("failed");
    // Carried over from the older list of recent texts: counted by the version that wrote it.
    Dictation carried = spoken(now.addSecs(-20), 40, 0, QStringLiteral("Reprise"));
    carried.migrated = true;
    const QList<Dictation> items{
        spoken(now.addSecs(-60), 10, 7, QStringLiteral("Notes")), // 85.7 words a minute
        spoken(now.addSecs(-90), 10, 1.0, QStringLiteral("Mail")), // exactly 1 s: not timed
        spoken(now.addDays(-1), 11, 0.5, QStringLiteral("Zed")),
        spoken(now.addDays(-3), 4, 0.5, QStringLiteral("Notes")),
        spoken(now.addSecs(3600), 2, 0.5, QString()), // later today, no application
        failed,
        carried,
    };
    const StatsTest::Figures f = StatsTest::legacy(items, now);
    // 37 is 10 + 10 + 11 + 4 + 2: the failed and the carried dictations add no words.
    EXPECT_EQ(f.totalWords, 37);
    // 22 is today's 10 + 10 + 2, with the one an hour after the moment included.
    EXPECT_EQ(f.wordsToday, 22);
    // Only the 7 s dictation is timed: 10 words in 7 s is 85.7 a minute, shown as 85.
    EXPECT_EQ(f.wpm, 85);
    // Today and yesterday; the gap two days ago ends the streak before the dictation three days
    // back.
    EXPECT_EQ(f.streak, 2);
    // Oldest day first, today last: 4 three days back, 11 yesterday, 22 today.
    EXPECT_EQ(f.week, (QList<qint64>{0, 0, 0, 4, 0, 11, 22}));
    // Most words first; Notes sums 10 + 4, and the dictation without an application, the failed
    // one and the carried one get no row.
    EXPECT_EQ(f.apps,
        (QStringList{QStringLiteral("Notes 14"), QStringLiteral("Zed 11"), QStringLiteral("Mail 10")}));
}

// Beyond U+FFFF a name is held as surrogates (0xD800 and up), which must not put it before a
// name of U+E000 to U+FFFF; a decomposed "é" ranks as the composed one.
TEST(StatsCheckLegacy, EqualWordsRankByCodePoints)
{
    const Zone zone("Europe/Paris");
    const QDateTime now = local(2026, 5, 12, 12);
    QList<Dictation> items;
    for (const QString &app : {QString::fromUtf8("😀app"), QString::fromUtf8("ｆapp"),
             QString::fromUtf8("e\u0301crit"), QString::fromUtf8("zed")})
        items.append(spoken(now.addSecs(-60), 3, 2, app));
    // With equal words the names go by code point once composed: z (U+007A), é (U+00E9), fullwidth
    // f (U+FF46), then the name beyond U+FFFF.
    EXPECT_EQ(StatsTest::legacy(items, now).apps,
        (QStringList{QStringLiteral("zed 3"), QString::fromUtf8("e\u0301crit 3"),
            QString::fromUtf8("ｆapp 3"), QString::fromUtf8("😀app 3")}));
}

TEST(StatsCheckFigures, StoreFiguresAreTakenAtTheCheckMomentNotTheLiveClock)
{
    const Zone zone("Europe/Paris");
    // Long ago: the live clock would see no word today, no streak and an empty week.
    const QDateTime now = local(2021, 2, 3, 23, 59);
    const QList<Dictation> items{spoken(now.addSecs(-3600), 12, 4), spoken(now.addDays(-1), 5, 2)};
    const Store store(items, {});
    const StatsTest::Figures f = StatsTest::current(store, now);
    EXPECT_EQ(f.wordsToday, 12);
    EXPECT_EQ(f.streak, 2);
    EXPECT_EQ(f.week.last(), 12);
    // Figures from the store and from the list agree in every field at the same moment.
    EXPECT_EQ(f, StatsTest::legacy(items, now));
}

TEST(StatsCheckFigures, RowsAndTalliesPrintAsLaidOut)
{
    // The label is padded to 22 characters and the first value to 30: 13 + 9 and 4 + 26.
    EXPECT_EQ(
        StatsTest::show(QStringLiteral("Mots au total"), QStringLiteral("1234"), QStringLiteral("1240")),
        QStringLiteral("Mots au total") + QString(9, u' ') + QStringLiteral("1234") + QString(26, u' ')
            + QStringLiteral("1240"));
    // Exactly the width, and an accented label counted in characters.
    EXPECT_EQ(StatsTest::show(QString(22, u'x'), QString(30, u'y'), QStringLiteral("z")),
        QString(22, u'x') + u' ' + QString(30, u'y') + QStringLiteral(" z"));
    // "Série (jours)" is 13 characters with é counted once, so it gets the same 9 spaces as "Mots
    // au total".
    EXPECT_EQ(StatsTest::show(QString::fromUtf8("Série (jours)"), QStringLiteral("1"), QStringLiteral("1")),
        QString::fromUtf8("Série (jours)") + QString(9, u' ') + u'1' + QString(29, u' ') + u'1');

    // The rate comes from the last two fields, 100 words in 30 s giving 200 a minute, not from 120
    // words in 45.5 s; seconds print with three decimals.
    EXPECT_EQ(StatsTest::line(Tally{120, 3, 45.5, 100, 30}),
        QString::fromUtf8("120 mots, 3 dictées, 45.500 s, 200 mots/min"));
    EXPECT_EQ(
        StatsTest::line(Tally{7, 1, 0.5, 0, 0}), QString::fromUtf8("7 mots, 1 dictées, 0.500 s, 0 mots/min"));
}

TEST(StatsCheckFigures, TableListsEveryApplicationRowAndItsVerdict)
{
    StatsTest::Figures before{10, 1, 0, 0, 1, {0, 0, 0, 0, 0, 0, 1},
        {QStringLiteral("Mail 6"), QStringLiteral("Notes 4"), QStringLiteral("Zed 0")}};
    StatsTest::Figures after = before;
    after.apps = {QStringLiteral("Notes 4"), QStringLiteral("Mail 6"), QStringLiteral("Zed 0")};
    Lines out;
    StatsTest::table(before, after, QStringLiteral("APRÈS"), out.print());
    // Twelve lines: a blank one, the header, six figure rows, one row per application with the
    // label only on the first (rows 8 to 10), and the verdict.
    ASSERT_EQ(out.lines.size(), 12);
    EXPECT_EQ(out.lines[0], QString());
    EXPECT_TRUE(out.lines[1].startsWith(QString(22, u' ') + QString::fromUtf8("AVANT (à l'ancienne)")));
    EXPECT_TRUE(out.lines[8].startsWith(QStringLiteral("Apps (mots)")));
    EXPECT_TRUE(out.lines[9].startsWith(QString(22, u' ') + QStringLiteral("Notes 4")));
    // The same applications in another order are different figures.
    EXPECT_EQ(out.lines.last(), QString::fromUtf8("=> DIFFÉRENTS"));
}

TEST(StatsCheckReports, NothingToCompareWithoutASuccessfulDictation)
{
    const Zone zone("Europe/Paris");
    const QDateTime now = local(2026, 5, 12, 12);
    Dictation failed = spoken(now.addDays(-40), 3, 1);
    failed.status = QStringLiteral("dismissed");
    // A dismissed dictation alone gives no report to compare: no count and no line.
    const auto [count, lines] = StatsTest::compareReports(QList<Dictation>{failed}, Stats{}, now);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(lines.isEmpty());
}

TEST(StatsCheckReports, HistoryOfTodayComparesOnePeriodEach)
{
    const Zone zone("Europe/Paris");
    const QDateTime now = local(2026, 5, 12, 12);
    const QList<Dictation> items{spoken(now.addSecs(-600), 8, 3)};
    const auto [count, lines] = StatsTest::compareReports(items, Stats::fromItems(items), now);
    // Four reports are compared, each at its one period, with no line of difference.
    EXPECT_EQ(count, 4);
    EXPECT_TRUE(lines.isEmpty()) << lines.join(u'\n').toStdString();
}

TEST(StatsCheckReports, StatisticsThatLostADayShowADifference)
{
    const Zone zone("Europe/Paris");
    const QDateTime now = local(2026, 5, 12, 12);
    const QList<Dictation> items{spoken(now.addSecs(-600), 8, 3), spoken(now.addDays(-2), 5, 2)};
    Stats lost = Stats::fromItems(items);
    // The statistics lose the dictation two days back while the list keeps it, so reports built
    // from them must differ from the reference.
    lost.remove(items[1]);
    const auto [count, lines] = StatsTest::compareReports(items, lost, now);
    EXPECT_GT(count, 4);
    // Today's report can go back no more, and the day itself lost its words.
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("Jour 0 : ")));
    const auto lostDay = std::find_if(lines.cbegin(), lines.cend(),
        [](const QString &l) { return l.startsWith(QStringLiteral("Jour -2 : ")); });
    ASSERT_NE(lostDay, lines.cend());
    // The day two back has 0 words from the statistics against the reference's 5.
    EXPECT_TRUE(lostDay->startsWith(QString::fromUtf8("Jour -2 : Digest(total: \"0 mots, 0 dictées")));
    EXPECT_TRUE(lostDay->contains(QString::fromUtf8(" / avant : Digest(total: \"5 mots, 1 dictées")));
}

TEST(StatsCheckReports, SevenApplicationsAndADayOfTwentyFiveHours)
{
    const Zone zone("Europe/Paris");
    // 25 October 2026: the clocks go back, the day has 25 hours.
    const QDate day(2026, 10, 25);
    const QDateTime start = day.startOfDay(Report::cal().timeZone());
    const QDateTime now = local(2026, 10, 26, 9);
    QList<Dictation> items;
    const QStringList apps{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
        QStringLiteral("E"), QStringLiteral("F"), QStringLiteral("G")};
    for (int i = 1; i <= 7; ++i)
        items.append(spoken(start.addSecs(3600LL * i), i * 10, 2, apps[i - 1]));
    // 24 h 30 after midnight still falls on the 25th only because that day has 25 hours; its clock
    // reads 23:30, hence bucket 23 below.
    items.append(spoken(start.addSecs(24 * 3600 + 1800), 3, 1.5, QStringLiteral("A"))); // the 25th hour
    for (int offset : {-1, 0}) {
        for (hub::ReportPeriod period :
            {hub::ReportPeriod::Day, hub::ReportPeriod::Week, hub::ReportPeriod::Month}) {
            // For each period at both offsets, the report page built from the statistics must
            // digest to the reference.
            const StatsTest::Digest reference = StatsTest::legacyReport(items, period, offset, now);
            EXPECT_EQ(
                StatsTest::digest(pages::Report(Stats::fromItems(items), period, offset, now)), reference)
                << reference.text().toStdString();
        }
    }
    const StatsTest::Digest dayReport = StatsTest::legacyReport(items, hub::ReportPeriod::Day, -1, now);
    EXPECT_TRUE(dayReport.buckets[23].startsWith(QStringLiteral("3 mots, 1 dictées")));
    // Five applications keep rows; A (13 words in two dictations) and B (20) fold into "Autres
    // apps": 33 words, 3 dictations, 2 + 1.5 + 2 = 5.5 s.
    ASSERT_EQ(dayReport.apps.size(), 6);
    EXPECT_TRUE(dayReport.apps[0].startsWith(
        QString::fromUtf8("Autres apps 33 mots, 3 dictées, 5.500 s, 0 mots/min")))
        << dayReport.apps.join(u'|').toStdString();
    EXPECT_EQ(dayReport.days, 1);
    // The history starts on the 25th, so that day's report can't go back.
    EXPECT_FALSE(dayReport.canGoBack);
}

TEST(StatsCheckSynthetic, SameMomentSameHistoryWithinItsBounds)
{
    const Zone zone("Europe/Paris");
    const QDateTime now = local(2026, 12, 13, 1, 30);
    const QList<Dictation> first = StatsTest::synthetic(now);
    const QList<Dictation> second = StatsTest::synthetic(now);
    ASSERT_EQ(first.size(), second.size());
    EXPECT_GT(first.size(), 1000);
    EXPECT_LE(first.size(), 461 * 8);
    for (qsizetype i = 0; i < first.size(); ++i) {
        Dictation copy = second[i];
        // Ids are copied across before comparing, so equality covers every other field.
        copy.id = first[i].id;
        EXPECT_EQ(first[i], copy);
        const Dictation &d = first[i];
        EXPECT_LT(d.date, now);
        if (i > 0) {
            EXPECT_GE(first[i - 1].date, d.date);
        }
        // A failed dictation has no text; a successful one has 1 to 80 words and either 0.5 s or
        // more than words/3 up to words/2 seconds, e.g. 30 words in over 10 s up to 15 s.
        if (d.status) {
            EXPECT_EQ(*d.status, QStringLiteral("failed"));
            EXPECT_TRUE(d.text.isEmpty());
        } else {
            EXPECT_GE(d.words(), 1);
            EXPECT_LE(d.words(), 80);
            EXPECT_TRUE(d.seconds == 0.5 || (d.seconds > d.words() / 3.0 && d.seconds <= d.words() / 2.0))
                << d.seconds << " " << d.words();
        }
        if (d.note) {
            EXPECT_TRUE(d.appName.isEmpty());
        }
    }
    // Fifteen months of them, and reports built from their statistics agree.
    EXPECT_LT(first.last().date, Report::cal().startOfDay(Report::cal().day(now).addDays(-400)));
    const auto [count, lines] = StatsTest::compareReports(first, Stats::fromItems(first), now);
    EXPECT_GT(count, 461);
    EXPECT_TRUE(lines.isEmpty()) << lines.mid(0, 2).join(u'\n').toStdString();
}

} // namespace
