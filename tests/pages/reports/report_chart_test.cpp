// The report chart's rules: the current bucket, bar heights and shapes, the caption and
// the axis, and the home page's week chart.
#include "pages/report_chart.h"
#include "pages/report_model.h"
#include "pages/week_chart.h"

#include "reports_test_support.h"

#include "support/printers.h"

#include <QVariantMap>

#include <gtest/gtest.h>

using hub::ReportPeriod;
using reports_test::at;
using reports_test::day;
using reports_test::put;
using reports_test::tally;

namespace {

using namespace pages;

// Wednesday 5 February 2025 at 14:30 gives index 14 for the day's hours, 2 for the week counted
// from Monday, 4 for the month (the fifth day), and 1 for the year (February). At offset −1 no
// bucket holds now, so the result is empty.
TEST(ReportChartCurrent, OnlyInTheCurrentPeriod)
{
    const QDateTime now = at(2025, 2, 5, 14, 30);
    EXPECT_EQ(ReportChart::currentIndex(Report(Stats{}, ReportPeriod::Day, 0, now)), 14);
    EXPECT_EQ(ReportChart::currentIndex(Report(Stats{}, ReportPeriod::Week, 0, now)), 2);
    EXPECT_EQ(ReportChart::currentIndex(Report(Stats{}, ReportPeriod::Month, 0, now)), 4);
    EXPECT_EQ(ReportChart::currentIndex(Report(Stats{}, ReportPeriod::Year, 0, now)), 1);
    EXPECT_EQ(ReportChart::currentIndex(Report(Stats{}, ReportPeriod::Week, -1, now)), std::nullopt);
}

// With all values zero the top is 0.0001 rather than 0, so a division by the top stays finite.
// Heights are value ÷ top × height, so 2 of 4 over 190 gives 95. A nonzero value is raised to at
// least 3: 0.001 would otherwise give about 0.05. Zero stays 0.
TEST(ReportChartBars, HeightsScaleToTheTopWithAFloorOfThree)
{
    EXPECT_EQ(ReportChart::top({0, 0, 0}), 0.0001);
    EXPECT_EQ(ReportChart::top({1, 4, 2}), 4);
    EXPECT_EQ(ReportChart::barHeight(0, 4, 190), 0);
    EXPECT_EQ(ReportChart::barHeight(4, 4, 190), 190);
    EXPECT_EQ(ReportChart::barHeight(2, 4, 190), 95);
    EXPECT_EQ(ReportChart::barHeight(0.001, 4, 190), 3);
}

// Monday holds 500 words spoken in 60 s. As in the saved-minutes rule, that is 10 − 1 = 9 minutes
// saved. Tuesday and today are empty but not future, so they draw a line. Thursday is after now,
// so it draws nothing and cannot be hovered. Week charts get spacing 18 and a column cap of 56; a
// day chart has no cap.
TEST(ReportChartBars, FutureBucketsDrawNothingAndEmptyOnesALine)
{
    Stats stats;
    put(stats, QDate(2025, 2, 3), day(tally(500, 2, 60)));
    const Report report(stats, ReportPeriod::Week, 0, at(2025, 2, 5, 10));
    const QList<double> values = ReportChart::values(report);
    EXPECT_EQ(values[0], 9.0);
    EXPECT_EQ(ReportChart::shape(report, 0, values[0]), ReportChart::BarShape::Bar);
    EXPECT_EQ(ReportChart::shape(report, 1, values[1]), ReportChart::BarShape::Line);
    EXPECT_EQ(ReportChart::shape(report, 2, values[2]), ReportChart::BarShape::Line); // today
    EXPECT_EQ(ReportChart::shape(report, 3, values[3]), ReportChart::BarShape::None);
    EXPECT_EQ(ReportChart::hoverTarget(report, 2), 2);
    EXPECT_EQ(ReportChart::hoverTarget(report, 3), std::nullopt);
    EXPECT_EQ(ReportChart::spacing(report), 18);
    EXPECT_EQ(ReportChart::maxColumnWidth(report), 56.0);
    EXPECT_EQ(ReportChart::maxColumnWidth(Report(stats, ReportPeriod::Day, 0, at(2025, 2, 5))), std::nullopt);
}

// The arguments are the column, the hovered column and the current column. With no hover, the
// current column lights up. Once a column is hovered, only that column lights up. With neither,
// nothing lights up.
TEST(ReportChartBars, HoverTakesTheGradientFromTheCurrentBucket)
{
    EXPECT_TRUE(ReportChart::highlighted(2, std::nullopt, 2));
    EXPECT_FALSE(ReportChart::highlighted(2, 1, 2));
    EXPECT_TRUE(ReportChart::highlighted(1, 1, 2));
    EXPECT_FALSE(ReportChart::highlighted(1, std::nullopt, std::nullopt));
}

// The week at offset −1, seen from 12 February, starts on Monday 3 February, so index 1 is Tuesday
// 4 and index 5 is Saturday 8. For 1234 words, 1234 ÷ 50 = 24.68 rounds to "25 min", and thousands
// are split by a narrow no-break space. One word is 1.2 s saved, shown as "1 s" with singular
// forms. An empty bucket reads "aucune dictée".
TEST(ReportChartCaption, DefaultAndHoveredTexts)
{
    Stats stats;
    DayStats tuesday = day(tally(1234, 3, 0));
    tuesday.hours.insert(QStringLiteral("9"), tally(1234, 3, 0));
    put(stats, QDate(2025, 2, 4), tuesday);
    put(stats, QDate(2025, 2, 3), day(tally(1, 1, 0)));
    const Report week(stats, ReportPeriod::Week, -1, at(2025, 2, 12, 10));
    EXPECT_EQ(ReportChart::caption(week, std::nullopt), QString::fromUtf8("Temps gagné jour par jour"));
    EXPECT_EQ(ReportChart::caption(week, 1),
        QString::fromUtf8("Mardi 4 février · 25 min gagnées · 1\u202F234 mots"));
    EXPECT_EQ(ReportChart::caption(week, 0), QString::fromUtf8("Lundi 3 février · 1 s gagnée · 1 mot"));
    EXPECT_EQ(ReportChart::caption(week, 5), QString::fromUtf8("Samedi 8 février · aucune dictée"));

    const Report pastDay(stats, ReportPeriod::Day, -1, at(2025, 2, 5, 10));
    EXPECT_EQ(ReportChart::caption(pastDay, std::nullopt), QString::fromUtf8("Temps gagné heure par heure"));
    EXPECT_EQ(ReportChart::caption(pastDay, 14), QString::fromUtf8("De 14 h à 15 h · aucune dictée"));
    EXPECT_TRUE(
        ReportChart::caption(pastDay, 9).startsWith(QString::fromUtf8("De 9 h à 10 h · 25 min gagnées")));

    const Report year(stats, ReportPeriod::Year, 0, at(2025, 2, 5, 10));
    EXPECT_EQ(ReportChart::caption(year, std::nullopt), QString::fromUtf8("Temps gagné mois par mois"));
    EXPECT_TRUE(ReportChart::caption(year, 1).startsWith(QString::fromUtf8("Février 2025 · ")));
}

// The day axis labels every sixth hour and leaves the others empty. The current week names today
// "Auj." in place of its weekday; the week before keeps "Mer". Month −1 from 5 February is
// January, labelled every seven days from the 1st. Year labels are abbreviated month names.
TEST(ReportChartAxis, LabelsOfEachPeriod)
{
    const QDateTime now = at(2025, 2, 5, 10);
    const Report day(Stats{}, ReportPeriod::Day, 0, now);
    QStringList dayLabels;
    for (int i = 0; i < 24; ++i)
        dayLabels.append(ReportChart::axisLabel(day, i));
    EXPECT_EQ(dayLabels.join(u'|'), QStringLiteral("0 h||||||6 h||||||12 h||||||18 h|||||"));

    const Report week(Stats{}, ReportPeriod::Week, 0, now);
    QStringList weekLabels;
    for (int i = 0; i < 7; ++i)
        weekLabels.append(ReportChart::axisLabel(week, i));
    EXPECT_EQ(weekLabels,
        (QStringList{QStringLiteral("Lun"), QStringLiteral("Mar"), QStringLiteral("Auj."),
            QStringLiteral("Jeu"), QStringLiteral("Ven"), QStringLiteral("Sam"), QStringLiteral("Dim")}));
    EXPECT_EQ(ReportChart::axisLabel(Report(Stats{}, ReportPeriod::Week, -1, now), 2), QStringLiteral("Mer"));

    const Report month(Stats{}, ReportPeriod::Month, -1, now);
    QStringList monthLabels;
    for (int i = 0; i < 31; ++i) {
        if (!ReportChart::axisLabel(month, i).isEmpty())
            monthLabels.append(ReportChart::axisLabel(month, i));
    }
    EXPECT_EQ(monthLabels,
        (QStringList{QStringLiteral("1"), QStringLiteral("8"), QStringLiteral("15"), QStringLiteral("22"),
            QStringLiteral("29")}));

    const Report year(Stats{}, ReportPeriod::Year, 0, now);
    EXPECT_EQ(ReportChart::axisLabel(year, 0), QStringLiteral("Janv."));
    EXPECT_EQ(ReportChart::axisLabel(year, 1), QString::fromUtf8("Févr."));
    EXPECT_EQ(ReportChart::axisLabel(year, 2), QStringLiteral("Mars"));
}

// Builds one entry per word count on consecutive days, starting with Monday 3 February 2025 at
// midnight, so a seven-value list covers one Monday-to-Sunday week.
QList<history_figures::DayWords> week(const QList<qint64> &words)
{
    QList<history_figures::DayWords> days;
    for (qsizetype i = 0; i < words.size(); ++i)
        days.append({at(2025, 2, 3 + int(i), 0), words[i]});
    return days;
}

// Column heights scale to 148 for the largest count, with a floor of 5, so an all-zero week draws
// 5-high stubs and shows no value text. The last column is today. An empty list gives no columns,
// and its top is 1 so scaling never divides by zero.
TEST(WeekChartColumns, HeightsValuesAndLabels)
{
    QVariantList cols = WeekChart::columns(week({0, 0, 0, 0, 0, 0, 0}));
    ASSERT_EQ(cols.size(), 7);
    for (const QVariant &c : cols) {
        EXPECT_EQ(c.toMap().value(QStringLiteral("height")).toDouble(), 5);
        EXPECT_EQ(c.toMap().value(QStringLiteral("value")).toString(), QString());
    }
    EXPECT_EQ(cols[6].toMap().value(QStringLiteral("label")).toString(), QStringLiteral("Auj."));
    EXPECT_TRUE(cols[6].toMap().value(QStringLiteral("today")).toBool());
    EXPECT_EQ(cols[0].toMap().value(QStringLiteral("label")).toString(), QStringLiteral("Lun."));
    EXPECT_EQ(cols[5].toMap().value(QStringLiteral("label")).toString(), QStringLiteral("Sam."));

    cols = WeekChart::columns(week({0, 1, 1000, 0, 0, 500, 1234}));
    EXPECT_EQ(cols[1].toMap().value(QStringLiteral("height")).toDouble(), 5); // 1 × 148 / 1234 < 5
    EXPECT_EQ(cols[6].toMap().value(QStringLiteral("height")).toDouble(), 148);
    EXPECT_DOUBLE_EQ(cols[2].toMap().value(QStringLiteral("height")).toDouble(), 1000 * 148.0 / 1234);
    EXPECT_EQ(cols[6].toMap().value(QStringLiteral("value")).toString(), QStringLiteral("1\u202F234"));

    EXPECT_TRUE(WeekChart::columns({}).isEmpty());
    EXPECT_EQ(WeekChart::top({}), 1);
}

} // namespace
