// Applications that tie in a ranking: the statistics check on a folder where nothing is wrong
// says so, however the tied names are spelled and whichever of them was dictated last.
#include "checks/stats_check_flags.h"
#include "store/history_file.h"

#include "stats_check_test_support.h"
#include "support/temp_home.h"

#include <QDir>

#include <gtest/gtest.h>

#include <ostream>

using namespace stats_check_test;

namespace {

// A dictation of `words` words for `app`, `minutesAgo` before `now`, two seconds long.
struct Record {
    const char *app; // UTF-8
    int words;
    qint64 minutesAgo;
};

struct TieFolder {
    const char *name;
    QList<Record> records; // newest first, as the history file keeps them
    const char *reportLine; // UTF-8
    friend void PrintTo(const TieFolder &c, std::ostream *os) { *os << c.name; }
};

// Minutes before noon, so a folder's "today" and "yesterday" never straddle midnight.
constexpr qint64 day = 24 * 60;

class StatsCheckTiesRankedOneWay : public testing::TestWithParam<TieFolder> { };

TEST_P(StatsCheckTiesRankedOneWay, CheckFindsTheFiguresIdentical)
{
    const Zone zone("Europe/Paris");
    const QDateTime now = local(2026, 5, 12, 12);
    const QString folder = test_support::tempHome() + QStringLiteral("/copie");
    ASSERT_TRUE(QDir().mkpath(folder));
    QList<Dictation> history;
    for (const Record &r : GetParam().records) {
        Dictation d = dictation(now.addSecs(-60 * r.minutesAgo),
            QStringLiteral("mot ").repeated(r.words).trimmed(), QString::fromUtf8(r.app));
        history.append(d);
    }
    ASSERT_TRUE(history_file::write(folder + QStringLiteral("/history.json"), history));

    Lines out;
    const int exitCode = checks::runStatsTest(folder, platform::FixedClock(now), out.print());
    const std::string printed = out.lines.join(u'\n').toStdString();
    EXPECT_EQ(exitCode, 0) << printed;
    EXPECT_FALSE(out.lines.contains(QString::fromUtf8("=> DIFFÉRENTS"))) << printed;
    EXPECT_TRUE(out.lines.contains(QString::fromUtf8(GetParam().reportLine))) << printed;
    ASSERT_FALSE(out.lines.isEmpty());
    EXPECT_EQ(out.lines.last(), QString::fromUtf8("RÉSULTAT : chiffres identiques avant et après"))
        << printed;
}

// "Zoé" written with its composed "é" and with an "e" followed by the combining accent: two
// applications that read alike. Seven applications of a week, month and year: the fifth place
// is a tie between "Éa" and "Eb", and what is left folds into "Autres apps".
INSTANTIATE_TEST_SUITE_P(Folders, StatsCheckTiesRankedOneWay,
    testing::Values(
        TieFolder{"composed_and_decomposed_spellings", {{"Zo\xc3\xa9", 2, 5}, {"Zoe\xcc\x81", 2, 10}},
            "Rapport (jour, semaine, mois, année) : 4 périodes comparées, 0 écart(s)"},
        TieFolder{"equal_words_around_the_fold",
            {{"Éa", 3, 5}, {"Eb", 3, 10}, {"😀app", 4, 15}, {"ｆapp", 4, 20}, {"apple", 5, 25},
                {"Banana", 5, 30}, {"Zo\xc3\xa9", 2, day}},
            "Rapport (jour, semaine, mois, année) : 5 périodes comparées, 0 écart(s)"}),
    [](const testing::TestParamInfo<TieFolder> &info) { return std::string(info.param.name); });

} // namespace
