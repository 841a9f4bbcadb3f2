// The French texts of the reports and of the home page: grouping, durations and their
// agreement, dates, titles, and the minute, day and page rules.
#include "pages/home_text.h"
#include "pages/report_model.h"
#include "pages/report_text.h"

#include "reports_test_support.h"

#include "support/printers.h"

#include <gtest/gtest.h>

#include <ostream>

using hub::ReportPeriod;
using reports_test::at;

namespace {

using namespace pages;

const QChar nnbsp(0x202F);

// Grouping starts only above three digits: 999 stays bare, 1234 splits once, 1234567 twice, and
// zero prints as a single digit with no separator.
TEST(ReportTextNumber, GroupsByThreeWithTheNarrowNoBreakSpace)
{
    EXPECT_EQ(ReportText::number(999), QStringLiteral("999"));
    EXPECT_EQ(ReportText::number(1234), QStringLiteral("1") + nnbsp + QStringLiteral("234"));
    EXPECT_EQ(ReportText::number(1234567),
        QStringLiteral("1") + nnbsp + QStringLiteral("234") + nnbsp + QStringLiteral("567"));
    EXPECT_EQ(ReportText::number(0), QStringLiteral("0"));
}

// One row of a parameterised suite: an input in minutes and the French text expected for it;
// PrintTo makes gtest name a failing case by its input and text instead of dumping raw bytes.
struct MinutesCase {
    double minutes;
    const char *text;
    friend void PrintTo(const MinutesCase &c, std::ostream *os) { *os << c.minutes << " → " << c.text; }
};

class Duration : public testing::TestWithParam<MinutesCase> { };
TEST_P(Duration, Writes)
{
    EXPECT_EQ(ReportText::duration(GetParam().minutes), QString::fromUtf8(GetParam().text));
}
INSTANTIATE_TEST_SUITE_P(Cases, Duration,
    testing::Values(MinutesCase{0, "0 min"}, MinutesCase{0.005, "0 min"}, MinutesCase{0.01, "1 s"},
        MinutesCase{0.99, "59 s"}, MinutesCase{0.992, "1 min"}, MinutesCase{12.4, "12 min"},
        MinutesCase{59.5, "1 h"}, MinutesCase{61, "1 h 01"}, MinutesCase{120, "2 h"},
        MinutesCase{125, "2 h 05"}, MinutesCase{6000, "100 h"}));

class Saved : public testing::TestWithParam<MinutesCase> { };
TEST_P(Saved, AgreesWithTheAmount)
{
    EXPECT_EQ(ReportText::saved(GetParam().minutes), QString::fromUtf8(GetParam().text));
}
// The word "gagnée" agrees with the amount as shown, not the raw input: 0.02 min is 1.2 s, shown
// "1 s", so singular; 0.04 min is 2.4 s, shown "2 s", so plural; 1.6 min shows "2 min", plural.
// Zero and one stay singular, and "1 h" is singular while "1 h 01" is plural.
INSTANTIATE_TEST_SUITE_P(Cases, Saved,
    testing::Values(MinutesCase{0, "0 min gagnée"}, MinutesCase{0.02, "1 s gagnée"},
        MinutesCase{0.04, "2 s gagnées"}, MinutesCase{0.75, "45 s gagnées"}, MinutesCase{1, "1 min gagnée"},
        MinutesCase{1.6, "2 min gagnées"}, MinutesCase{12, "12 min gagnées"}, MinutesCase{60, "1 h gagnée"},
        MinutesCase{61, "1 h 01 gagnées"}, MinutesCase{65, "1 h 05 gagnées"},
        MinutesCase{120, "2 h gagnées"}));

class Big : public testing::TestWithParam<MinutesCase> { };
TEST_P(Big, HeadlineKeepsTheMinutesOfWholeHours)
{
    EXPECT_EQ(ReportPage::big(GetParam().minutes), QString::fromUtf8(GetParam().text));
}
// Unlike duration, the headline reads zero and sub-minute values in seconds (0.5 min → "30 s"),
// and from the hour on it always writes the minutes: 59.6 min rounds to 60 and gives "1 h 00".
INSTANTIATE_TEST_SUITE_P(Cases, Big,
    testing::Values(MinutesCase{0, "0 s"}, MinutesCase{0.005, "0 s"}, MinutesCase{0.5, "30 s"},
        MinutesCase{1, "1 min"}, MinutesCase{59.6, "1 h 00"}, MinutesCase{60, "1 h 00"},
        MinutesCase{125, "2 h 05"}));

struct SecondsCase {
    double seconds;
    const char *text;
    friend void PrintTo(const SecondsCase &c, std::ostream *os) { *os << c.seconds << " → " << c.text; }
};
class Speak : public testing::TestWithParam<SecondsCase> { };
TEST_P(Speak, WritesTimeSpoken)
{
    EXPECT_EQ(ReportPage::speak(GetParam().seconds), QString::fromUtf8(GetParam().text));
}
// The input is in seconds: 59.5 s rounds to a whole minute, 150 s is 2.5 min and shows "3 min",
// and 7530 s is 125.5 min, shown "2 h 06".
INSTANTIATE_TEST_SUITE_P(Cases, Speak,
    testing::Values(SecondsCase{0, "0 s"}, SecondsCase{42.4, "42 s"}, SecondsCase{59.5, "1 min"},
        SecondsCase{150, "3 min"}, SecondsCase{3600, "1 h 00"}, SecondsCase{7530, "2 h 06"}));

struct WholeCase {
    qint64 n;
    const char *text;
    friend void PrintTo(const WholeCase &c, std::ostream *os) { *os << c.n << " → " << c.text; }
};

class MinuteRule : public testing::TestWithParam<WholeCase> { };
TEST_P(MinuteRule, PlainDigits)
{
    EXPECT_EQ(HomeText::time(GetParam().n), QString::fromUtf8(GetParam().text));
}
// Whole minutes with no rounding; from an hour on the minutes are always two digits, even "100 h
// 00" for 6000.
INSTANTIATE_TEST_SUITE_P(Cases, MinuteRule,
    testing::Values(WholeCase{0, "0 min"}, WholeCase{59, "59 min"}, WholeCase{60, "1 h 00"},
        WholeCase{125, "2 h 05"}, WholeCase{6000, "100 h 00"}));

class WorkingDays : public testing::TestWithParam<WholeCase> { };
TEST_P(WorkingDays, ToTheNearestHalfDay)
{
    EXPECT_EQ(HomeText::days(GetParam().n), QString::fromUtf8(GetParam().text));
}
// A working day here is 420 minutes, rounded to the nearest half: 105 is exactly a quarter and
// goes up to "0,5", 100 goes down to 0, 735 (1.75 days) goes to 2, 1000 (about 2.38) to "2,5". The
// decimal mark is a comma, and "journée" stays singular up to 1.5.
INSTANTIATE_TEST_SUITE_P(Cases, WorkingDays,
    testing::Values(WholeCase{0, "0 journée"}, WholeCase{100, "0 journée"}, WholeCase{105, "0,5 journée"},
        WholeCase{210, "0,5 journée"}, WholeCase{420, "1 journée"}, WholeCase{630, "1,5 journée"},
        WholeCase{735, "2 journées"}, WholeCase{840, "2 journées"}, WholeCase{1000, "2,5 journées"},
        WholeCase{1260, "3 journées"}));

class Pages : public testing::TestWithParam<WholeCase> { };
TEST_P(Pages, OfTwoHundredFiftyWords)
{
    QString expected = QString::fromUtf8(GetParam().text);
    expected.replace(u'_', nnbsp);
    EXPECT_EQ(HomeText::pages(GetParam().n), expected);
}
// A page is 250 words, rounded to the nearest: 124 is 0.496 page → 0, 125 is exactly half → 1, 375
// is 1.5 → 2; 250000 words make 1000 pages, grouped with the narrow space written here as an
// underscore.
INSTANTIATE_TEST_SUITE_P(Cases, Pages,
    testing::Values(WholeCase{0, "0 page"}, WholeCase{124, "0 page"}, WholeCase{125, "1 page"},
        WholeCase{374, "1 page"}, WholeCase{375, "2 pages"}, WholeCase{250000, "1_000 pages"}));

// The greeting switches at 18:00 sharp, midnight still says "Bonjour", and an empty name leaves no
// trailing space.
TEST(HomeGreeting, EveningFromSixAndNoTrailingBlank)
{
    EXPECT_EQ(
        HomePage::greeting(at(2025, 2, 5, 17, 59), QStringLiteral("Léa")), QStringLiteral("Bonjour Léa"));
    EXPECT_EQ(
        HomePage::greeting(at(2025, 2, 5, 18, 0), QStringLiteral("Léa")), QStringLiteral("Bonsoir Léa"));
    EXPECT_EQ(HomePage::greeting(at(2025, 2, 5, 0, 0), QString()), QStringLiteral("Bonjour"));
    EXPECT_EQ(HomePage::greeting(at(2025, 2, 5, 23, 59), QString()), QStringLiteral("Bonsoir"));
}

TEST(ReportTextDates, FrenchNamesInLowerCase)
{
    EXPECT_EQ(ReportText::format(at(2025, 2, 3), QStringLiteral("EEE")), QStringLiteral("lun."));
    EXPECT_EQ(ReportText::format(at(2025, 2, 3), QStringLiteral("EEEE")), QStringLiteral("lundi"));
    EXPECT_EQ(
        ReportText::format(at(2025, 2, 3), QStringLiteral("MMMM yyyy")), QString::fromUtf8("février 2025"));
    EXPECT_EQ(ReportText::format(at(2025, 2, 3), QStringLiteral("MMM")), QString::fromUtf8("févr."));
    EXPECT_EQ(ReportText::format(at(2025, 2, 3), QStringLiteral("yyyy")), QStringLiteral("2025"));
}

// Weekday capitalised, the first of the month written "1er", and the year added when asked or when
// the date falls outside the year of `today`.
TEST(ReportTextDates, LongDayShowsTheYearWhenAskedOrOutsideThisYear)
{
    const QDateTime today = at(2025, 6, 1);
    EXPECT_EQ(ReportText::longDay(at(2025, 2, 3), true, today), QString::fromUtf8("Lundi 3 février 2025"));
    EXPECT_EQ(ReportText::longDay(at(2025, 2, 1), false, today), QString::fromUtf8("Samedi 1er février"));
    EXPECT_EQ(
        ReportText::longDay(at(2024, 12, 31), false, today), QString::fromUtf8("Mardi 31 décembre 2024"));
}

// A month or year shared by both ends is written once, at the end; each one that differs is
// written on both sides.
TEST(ReportTextDates, RangesNameMonthsAndYearsOnlyWhenTheyDiffer)
{
    EXPECT_EQ(ReportText::range(at(2025, 2, 3), at(2025, 2, 9)), QString::fromUtf8("Du 3 au 9 février 2025"));
    EXPECT_EQ(ReportText::range(at(2025, 1, 27), at(2025, 2, 2)),
        QString::fromUtf8("Du 27 janvier au 2 février 2025"));
    EXPECT_EQ(ReportText::range(at(2024, 12, 30), at(2025, 1, 5)),
        QString::fromUtf8("Du 30 décembre 2024 au 5 janvier 2025"));
    EXPECT_EQ(
        ReportText::range(at(2025, 9, 1), at(2025, 9, 7)), QString::fromUtf8("Du 1er au 7 septembre 2025"));
}

TEST(ReportTextDates, Hours)
{
    // The one-hour slot that holds the time, minutes dropped: 9:30 gives 9 h to 10 h, and the last
    // slot ends at "24 h".
    EXPECT_EQ(ReportText::hours(at(2025, 2, 3, 9, 30)), QString::fromUtf8("De 9 h à 10 h"));
    EXPECT_EQ(ReportText::hours(at(2025, 2, 3, 23)), QString::fromUtf8("De 23 h à 24 h"));
}

struct TitleCase {
    ReportPeriod period;
    int offset;
    const char *title;
    const char *subtitle;
    friend void PrintTo(const TitleCase &c, std::ostream *os) { *os << c.title; }
};

class Titles : public testing::TestWithParam<TitleCase> { };
// Seen on Wednesday 5 February 2025.
TEST_P(Titles, TitleAndSubtitle)
{
    const TitleCase &c = GetParam();
    // The report gets empty statistics, so only the period, the offset and the fixed date decide
    // the texts. Weeks run Monday to Sunday: the week of 5 February 2025 is 3–9 February, and six
    // weeks back is 23–29 December 2024. An offset of one uses its own word ("Hier", "dernier");
    // larger ones read "Il y a N …".
    const auto [title, subtitle] = ReportText::title(Report(Stats{}, c.period, c.offset, at(2025, 2, 5)));
    EXPECT_EQ(title, QString::fromUtf8(c.title));
    EXPECT_EQ(subtitle, QString::fromUtf8(c.subtitle));
}
INSTANTIATE_TEST_SUITE_P(Cases, Titles,
    testing::Values(TitleCase{ReportPeriod::Day, 0, "Aujourd'hui", "Mercredi 5 février 2025"},
        TitleCase{ReportPeriod::Day, -1, "Hier", "Mardi 4 février 2025"},
        TitleCase{ReportPeriod::Day, -5, "Il y a 5 jours", "Vendredi 31 janvier 2025"},
        TitleCase{ReportPeriod::Week, 0, "Cette semaine", "Du 3 au 9 février 2025"},
        TitleCase{ReportPeriod::Week, -1, "La semaine dernière", "Du 27 janvier au 2 février 2025"},
        TitleCase{ReportPeriod::Week, -6, "Il y a 6 semaines", "Du 23 au 29 décembre 2024"},
        TitleCase{ReportPeriod::Month, 0, "Ce mois-ci", "Février 2025"},
        TitleCase{ReportPeriod::Month, -1, "Le mois dernier", "Janvier 2025"},
        TitleCase{ReportPeriod::Month, -2, "Il y a 2 mois", "Décembre 2024"},
        TitleCase{ReportPeriod::Year, 0, "Cette année", "Année 2025"},
        TitleCase{ReportPeriod::Year, -1, "L'an dernier", "Année 2024"},
        TitleCase{ReportPeriod::Year, -3, "Il y a 3 ans", "Année 2022"}));

} // namespace
