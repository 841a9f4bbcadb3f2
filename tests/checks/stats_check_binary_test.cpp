// The real program run with the statistics flags, in the test's temporary home: a copy of
// the committed data folder passes, the user's own folder is refused untouched, the
// sharing check passes in two zones that change their clocks on other dates, and the call
// list is empty when no sound server answers.
#include "parlio_process.h"
#include "stats_check_test_support.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

using checks_test::runParlio;

namespace {

using namespace stats_check_test;

TEST(StatsCheckProgram, CopyOfTheCommittedFolderPasses)
{
    const QString copy = test_support::tempHome() + QStringLiteral("/copie");
    copyFixture(copy);
    const auto run = runParlio({QStringLiteral("--statstest"), copy});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
    const QStringList lines = run.lines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), QStringLiteral("Dossier : ") + copy);
    EXPECT_EQ(lines.last(), QString::fromUtf8("RÉSULTAT : chiffres identiques avant et après"));
    EXPECT_FALSE(QFileInfo::exists(copy + QStringLiteral("/stats-essai.json")));
    EXPECT_TRUE(QFileInfo::exists(copy + QStringLiteral("/stats.json")));
}

TEST(StatsCheckProgram, RealFolderIsRefusedUntouched)
{
    const QString real
        = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Parlio");
    copyFixture(real);
    const auto before = snapshot(test_support::tempHome());
    const auto run = runParlio({QStringLiteral("--statstest"), real});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.lines(),
        QStringList{
            QString::fromUtf8("REFUS : c'est le vrai dossier de Parlio. Fais une copie et passe la copie.")});
    EXPECT_EQ(snapshot(test_support::tempHome()), before);
}

TEST(StatsCheckProgram, SharingCheckPassesInBothZones)
{
    for (const char *zone : {"Europe/Paris", "America/New_York"}) {
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("TZ"), QString::fromLatin1(zone));
        const auto run = runParlio({QStringLiteral("--partagetest")}, environment);
        ASSERT_TRUE(run.finished) << zone;
        EXPECT_EQ(run.exitCode, 0) << zone << run.out.toStdString();
        const QStringList lines = run.lines();
        ASSERT_EQ(lines.size(), 17) << zone;
        EXPECT_EQ(lines.last(), QString::fromUtf8("RÉSULTAT : partage ok")) << zone;
    }
}

TEST(StatsCheckProgram, CallListIsEmptyWithoutASoundServer)
{
    QProcessEnvironment nowhere;
    nowhere.insert(QStringLiteral("PULSE_SERVER"),
        QStringLiteral("unix:") + test_support::tempHome() + QStringLiteral("/pas-de-serveur"));
    const auto run = runParlio({QStringLiteral("--calls")}, nowhere);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.lines(), QStringList{QStringLiteral("[]")}) << run.err.toStdString();
}

} // namespace
