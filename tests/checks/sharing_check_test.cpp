// `--partagetest` on a clock set beside both changes of the clocks, in a zone that moves
// them at 02:00 (Paris) and one that moves them at 02:00 in another month (New York).
#include "checks/stats_check_flags.h"

#include "stats_check_test_support.h"

#include <gtest/gtest.h>

using namespace stats_check_test;

namespace {

struct Moment {
    const char *zone;
    int year, month, day, hour, minute;
};

class SharingCheckNearClockChanges : public ::testing::TestWithParam<Moment> { };

TEST_P(SharingCheckNearClockChanges, EveryCasePasses)
{
    const Moment m = GetParam();
    const Zone zone(m.zone);
    const QDateTime now = local(m.year, m.month, m.day, m.hour, m.minute);
    Lines out;
    EXPECT_EQ(checks::runSharingTest(platform::FixedClock(now), out.print()), 0)
        << out.lines.join(u'\n').toStdString();
    ASSERT_EQ(out.lines.size(), 17);
    for (qsizetype i = 0; i < 16; ++i)
        EXPECT_TRUE(out.lines[i].endsWith(QString::fromUtf8(" → ok"))) << out.lines[i].toStdString();
    EXPECT_EQ(out.lines.last(), QString::fromUtf8("RÉSULTAT : partage ok"));
}

INSTANTIATE_TEST_SUITE_P(Days, SharingCheckNearClockChanges,
    ::testing::Values(
        // Paris: 23-hour day on 29 March 2026, 25-hour day on 25 October 2026.
        Moment{"Europe/Paris", 2026, 3, 28, 12, 0}, Moment{"Europe/Paris", 2026, 3, 29, 0, 30},
        Moment{"Europe/Paris", 2026, 3, 29, 12, 0}, Moment{"Europe/Paris", 2026, 3, 29, 23, 30},
        Moment{"Europe/Paris", 2026, 3, 30, 9, 0}, Moment{"Europe/Paris", 2026, 10, 25, 1, 30},
        Moment{"Europe/Paris", 2026, 10, 25, 23, 59}, Moment{"Europe/Paris", 2026, 10, 26, 8, 0},
        // New York: 8 March and 1 November 2026.
        Moment{"America/New_York", 2026, 3, 7, 22, 0}, Moment{"America/New_York", 2026, 3, 8, 12, 0},
        Moment{"America/New_York", 2026, 3, 8, 23, 30}, Moment{"America/New_York", 2026, 3, 9, 6, 0},
        Moment{"America/New_York", 2026, 11, 1, 12, 0}, Moment{"America/New_York", 2026, 11, 1, 23, 30},
        Moment{"America/New_York", 2026, 11, 2, 10, 0}));

TEST(SharingCheck, PrintsTheSixteenCasesAsTheyRead)
{
    const Zone zone("Europe/Paris");
    const QDateTime now = local(2026, 11, 10, 15, 0);
    Lines out;
    ASSERT_EQ(checks::runSharingTest(platform::FixedClock(now), out.print()), 0);
    const QStringList expected = QString::fromUtf8(
        "Partage : jour commun, mots 108 (attendu 108) et dictées 6 (attendu 6) → ok\n"
        "Partage : heures sommées, 10 h = 65 mots (attendu 65), 14 h = 3, 20 h = 40 → ok\n"
        "Partage : jour seulement distant (il y a 3 jours), 50 mots → ok\n"
        "Partage : ligne à zéro ignorée → ok\n"
        "Partage : total 167 mots (attendu 167) → ok\n"
        "Partage : compteur local inchangé → ok\n"
        "Partage : apps : seulement celles de cet ordinateur → ok\n"
        "Partage : Accueil : total 167, aujourd'hui 108, série 4 jours, semaine [0, 0, 0, 50, 7, 2, 108] → "
        "ok\n"
        "Partage : apps de l'Accueil locales → ok\n"
        "Partage : rapport du jour par heure, 10 h = 65, 20 h = 40 → ok\n"
        "Partage : retrait local, aujourd'hui 8 → 5 mots, heure 14 retirée → ok\n"
        "Partage : affichage après retrait, aujourd'hui 105 → ok\n"
        "Partage : jour vidé renvoyé à zéro → ok\n"
        "Partage : heures écrites {\"10\":{\"d\":2,\"m\":60,\"s\":30}} → ok\n"
        "Partage : heures lues (2 lignes) → ok\n"
        "Partage : aller-retour par stats-autres.json → ok\n"
        "RÉSULTAT : partage ok")
                                     .split(u'\n');
    EXPECT_EQ(out.lines, expected);
}

TEST(SharingCheck, FiguresFollowTheGivenMomentNotTheLiveClock)
{
    // A moment far from today: the home figures of case 8 and the display of case 12 are
    // taken on its day, so the check passes whatever the machine's clock says.
    const Zone zone("Europe/Paris");
    const QDateTime now = local(2019, 6, 3, 18, 0);
    const auto [ok, lines] = checks::StatsTest::shared(now);
    EXPECT_TRUE(ok) << lines.join(u'\n').toStdString();
}

} // namespace
