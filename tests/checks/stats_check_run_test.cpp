// The statistics check on a copy of a data folder: the committed folder passes and is left
// as the run promises; a folder whose statistics already count purged dictations passes
// too; the user's own folder, and every way back into it, is refused without a write.
#include "checks/stats_check_flags.h"
#include "checks/stats_check_steps.h"
#include "store/history_file.h"
#include "store/store.h"

#include "stats_check_test_support.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <algorithm>

#include <unistd.h>

using namespace stats_check_test;

namespace {

const QString passed = QString::fromUtf8("RÉSULTAT : chiffres identiques avant et après");

QString dataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Parlio");
}

QList<Dictation> fixtureHistory()
{
    return history_file::decode(readAll(fixtureFolder() + QStringLiteral("/history.json")))
        .value_or(QList<Dictation>{});
}

TEST(StatsCheckRun, CommittedFolderPassesAndIsLeftAsPromised)
{
    const Zone zone("Europe/Paris");
    const QString copy = test_support::tempHome() + QStringLiteral("/copie");
    copyFixture(copy);
    ASSERT_EQ(fixtureHistory().size(), 16);

    Lines out;
    EXPECT_EQ(checks::runStatsTest(copy, platform::Clock::system(), out.print()), 0)
        << out.lines.join(u'\n').toStdString();
    ASSERT_GE(out.lines.size(), 2);
    EXPECT_EQ(out.lines.last(), passed);
    EXPECT_EQ(out.lines.at(out.lines.size() - 2), QString());
    EXPECT_TRUE(out.lines.contains(
        QString::fromUtf8("Compteur stats.json : absent, rempli une fois avec toutes les dictées")));
    // Fourteen old entries go, with the one kept recording; both notebook entries stay.
    EXPECT_TRUE(out.lines.contains(QString::fromUtf8("Purge : 14 dictées effacées, 1 audios effacés")));
    EXPECT_TRUE(out.lines.contains(QString::fromUtf8("Carnet gardé en entier : oui")));
    EXPECT_TRUE(out.lines.contains(
        QString::fromUtf8("Restent : 2 dictées (carnet : 2, la plus ancienne hors carnet : aucune)")));

    // stats.json holds what the take-over wrote, byte for byte, after the catch-up step
    // replaced and restored it; the trial file is gone.
    EXPECT_EQ(
        readAll(copy + QStringLiteral("/stats.json")), Stats::fromItems(fixtureHistory()).toFileBytes());
    EXPECT_FALSE(QFileInfo::exists(copy + QStringLiteral("/stats-essai.json")));
    EXPECT_TRUE(QDir(copy + QStringLiteral("/audio")).isEmpty());
    for (const char *caseFolder : {"essai-illisible", "essai-illisible-2", "essai-purge"})
        EXPECT_TRUE(QFileInfo(copy + u'/' + QString::fromLatin1(caseFolder)).isDir()) << caseFolder;
    // Nothing of the user's own folder was made.
    EXPECT_FALSE(QFileInfo::exists(dataFolder()));
}

TEST(StatsCheckRun, FolderWhoseStatisticsOutliveTheHistoryPasses)
{
    const Zone zone("America/New_York");
    const QString copy = test_support::tempHome() + QStringLiteral("/copie");
    copyFixture(copy);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    {
        // A real folder: the application counted everything, then purged the history.
        Store::setSupportDir(copy);
        Store store;
        ASSERT_EQ(store.purge(now), 14);
    }
    // And one dictation the statistics missed (written while the file could not be).
    QList<Dictation> history = history_file::decode(readAll(copy + QStringLiteral("/history.json"))).value();
    ASSERT_EQ(history.size(), 2);
    history.prepend(dictation(now.addSecs(-600), QStringLiteral("une dictée que le compteur a manquée")));
    ASSERT_TRUE(history_file::write(copy + QStringLiteral("/history.json"), history));
    const QByteArray statsBefore = readAll(copy + QStringLiteral("/stats.json"));
    Store::resetForTesting();

    Lines out;
    EXPECT_EQ(checks::runStatsTest(copy, platform::FixedClock(now), out.print()), 0)
        << out.lines.join(u'\n').toStdString();
    EXPECT_EQ(out.lines.last(), passed);
    EXPECT_TRUE(out.lines.contains(QString::fromUtf8("Compteur stats.json : déjà là (pas de reprise)")));
    // The take-over counted the missed dictation into the file; the catch-up step then
    // gave the file back the bytes it had when that step began.
    Stats expected = Stats::fromFileBytes(statsBefore).value();
    expected.add(history.first());
    EXPECT_EQ(Stats::load(copy + QStringLiteral("/stats.json")), expected);
}

// Records carried over from the older list of recent texts were counted by the version that
// wrote the list: the store never counts them, and neither does the reference.
TEST(StatsCheckRun, CheckCountsAsTheStoreOnMigratedRecords)
{
    const Zone zone("Europe/Paris");
    const QString copy = test_support::tempHome() + QStringLiteral("/copie");
    copyFixture(copy);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<Dictation> history = fixtureHistory();
    history[1].migrated = true;
    for (const char *text : {"un texte repris de la liste", "un autre texte repris"}) {
        Dictation carried = dictation(now.addSecs(-60), QString::fromUtf8(text), QString());
        carried.raw = carried.text;
        carried.seconds = 0;
        carried.migrated = true;
        history.prepend(carried);
    }
    ASSERT_TRUE(history_file::write(copy + QStringLiteral("/history.json"), history));

    Lines out;
    EXPECT_EQ(checks::runStatsTest(copy, platform::FixedClock(now), out.print()), 0)
        << out.lines.join(u'\n').toStdString();
    EXPECT_EQ(out.lines.count(QStringLiteral("=> identiques")), 2) << out.lines.join(u'\n').toStdString();
    EXPECT_FALSE(out.lines.contains(QString::fromUtf8("=> DIFFÉRENTS")));
    EXPECT_TRUE(std::any_of(out.lines.cbegin(), out.lines.cend(), [](const QString &line) {
        return line.startsWith(QString::fromUtf8("Rapport (jour, semaine, mois, année) : "))
            && line.endsWith(QString::fromUtf8(" 0 écart(s)"));
    })) << out.lines.join(u'\n').toStdString();
    EXPECT_EQ(out.lines.last(), passed);
}

// The notebook line holds every notebook entry of the history against what the purge left:
// a failed one more than two hours old is purged, and that is a notebook entry lost.
struct NotebookCase {
    qint64 ageSecs;
    const char *line;
    int exitCode;
};

class StatsCheckNotebookLine : public ::testing::TestWithParam<NotebookCase> { };

TEST_P(StatsCheckNotebookLine, HoldsEveryNotebookEntry)
{
    const Zone zone("Europe/Paris");
    const QString copy = test_support::tempHome() + QStringLiteral("/copie");
    copyFixture(copy);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    Dictation failedNote = dictation(now.addSecs(-GetParam().ageSecs), QString(), QString());
    failedNote.note = true;
    failedNote.status = QStringLiteral("failed");
    failedNote.failure = QStringLiteral("plafond_jour");
    QList<Dictation> history = fixtureHistory();
    history.prepend(failedNote);
    ASSERT_TRUE(history_file::write(copy + QStringLiteral("/history.json"), history));

    Lines out;
    EXPECT_EQ(checks::runStatsTest(copy, platform::FixedClock(now), out.print()), GetParam().exitCode)
        << out.lines.join(u'\n').toStdString();
    EXPECT_TRUE(out.lines.contains(QString::fromUtf8(GetParam().line)))
        << out.lines.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Ages, StatsCheckNotebookLine,
    ::testing::Values(NotebookCase{3 * 3600, "Carnet gardé en entier : NON", 1},
        NotebookCase{3600, "Carnet gardé en entier : oui", 0}));

TEST(StatsCheckRun, FailedSaveOfTheReducedStatisticsIsADifference)
{
    const QString copy = test_support::tempHome() + QStringLiteral("/copie");
    QDir().mkpath(copy);
    const Dictation d
        = dictation(QDateTime::currentDateTimeUtc().addSecs(-60), QStringLiteral("trois mots ici"));
    ASSERT_TRUE(history_file::write(copy + QStringLiteral("/history.json"), {d}));
    Store::setSupportDir(copy);
    const Store store;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const checks::StatsTest::Figures reference = checks::StatsTest::current(store, now);
    // A folder standing where the statistics file goes: no save can succeed, and a store
    // opened afterwards rebuilds the very figures expected, which proves nothing.
    QFile::remove(copy + QStringLiteral("/stats.json"));
    ASSERT_TRUE(QDir().mkpath(copy + QStringLiteral("/stats.json")));

    Lines out;
    EXPECT_FALSE(checks::stats_steps::catchUp(copy, store, reference, now, out.print()));
    ASSERT_EQ(out.lines.size(), 1);
    EXPECT_TRUE(out.lines.first().contains(QString::fromUtf8("absente du compteur : ÉCART")))
        << out.lines.first().toStdString();
}

TEST(StatsCheckRun, CatchUpGivesTheStatisticsFileItsBytesBack)
{
    const QString copy = test_support::tempHome() + QStringLiteral("/copie");
    QDir().mkpath(copy);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    ASSERT_TRUE(history_file::write(copy + QStringLiteral("/history.json"),
        {dictation(now.addSecs(-60), QStringLiteral("la plus récente")),
            dictation(now.addSecs(-120), QStringLiteral("une autre un peu avant"))}));
    Store::setSupportDir(copy);
    const Store store;
    const QByteArray before = readAll(copy + QStringLiteral("/stats.json"));
    ASSERT_FALSE(before.isEmpty());

    Lines out;
    EXPECT_TRUE(
        checks::stats_steps::catchUp(copy, store, checks::StatsTest::current(store, now), now, out.print()));
    EXPECT_EQ(out.lines,
        QStringList{
            QString::fromUtf8("Rattrapage de la dernière dictée (3 mots) absente du compteur : rattrapée, "
                              "relancement : pas de double compte")});
    EXPECT_EQ(readAll(copy + QStringLiteral("/stats.json")), before);
}

// A statistics file that does not count what the kept history holds is caught, though the
// store, which reads that very file, shows the same figures before and after. Its oldest
// day may count more than the history (dictations purged earlier that day), never less.
struct ChangedDay {
    int dayOffset; // 0: the oldest kept day (yesterday), 1: today
    qint64 words; // added to that day's words in the file
    bool caught;
};

class StatsCheckKeptHistory : public ::testing::TestWithParam<ChangedDay> { };

TEST_P(StatsCheckKeptHistory, HoldsTheFileAgainstTheHistory)
{
    const Zone zone("Europe/Paris");
    const QString copy = test_support::tempHome() + QStringLiteral("/copie");
    ASSERT_TRUE(QDir().mkpath(copy));
    const auto words = [](int n) { return QStringList(n, QStringLiteral("mot")).join(u' '); };
    const QDateTime now = local(2026, 3, 10, 15);
    const QList<Dictation> history{dictation(local(2026, 3, 10, 14), words(30)),
        dictation(local(2026, 3, 10, 9), words(120)), dictation(local(2026, 3, 9, 10), words(110))};
    ASSERT_TRUE(history_file::write(copy + QStringLiteral("/history.json"), history));
    Stats stats = Stats::fromItems(history);
    const QDate changed = QDate(2026, 3, 9).addDays(GetParam().dayOffset);
    stats.days[changed].total.words += GetParam().words;
    stats.all.words += GetParam().words;
    ASSERT_TRUE(stats.save(copy + QStringLiteral("/stats.json")));

    Lines out;
    const int exitCode = checks::runStatsTest(copy, platform::FixedClock(now), out.print());
    const qsizetype at = out.lines.indexOf(QString::fromUtf8(GetParam().caught
            ? "Historique gardé (depuis le 2026-03-09) contre stats.json : 2 jour(s) comparé(s), 1 écart(s)"
            : "Historique gardé (depuis le 2026-03-09) contre stats.json : 2 jour(s) comparé(s), 0 "
              "écart(s)"));
    ASSERT_GE(at, 0) << out.lines.join(u'\n').toStdString();
    if (GetParam().caught) {
        const qint64 held = (GetParam().dayOffset == 0 ? 110 : 150);
        EXPECT_EQ(out.lines.value(at + 1),
            QStringLiteral("  ") + changed.toString(Qt::ISODate) + QStringLiteral(" : historique ")
                + QString::number(held) + QString::fromUtf8(" mots (")
                + QString::number(GetParam().dayOffset + 1) + QString::fromUtf8(" dictées), stats.json ")
                + QString::number(held + GetParam().words) + QString::fromUtf8(" mots (")
                + QString::number(GetParam().dayOffset + 1) + QString::fromUtf8(" dictées)"));
        EXPECT_EQ(out.lines.last(), QString::fromUtf8("RÉSULTAT : ÉCARTS, voir plus haut"));
        EXPECT_EQ(exitCode, 1);
    } else {
        EXPECT_EQ(out.lines.last(), passed) << out.lines.join(u'\n').toStdString();
        EXPECT_EQ(exitCode, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Days, StatsCheckKeptHistory,
    ::testing::Values(ChangedDay{1, -100, true}, ChangedDay{0, -100, true}, ChangedDay{0, 100, false},
        ChangedDay{1, 100, true}));

// How the folder under test leads back to the user's own folder.
enum class Way { RealFolder, LinkToIt, StatsLink, AudioLink, DanglingStatsLink, StatsHardLink, NoHistory };

class StatsCheckRefusal : public ::testing::TestWithParam<Way> { };

TEST_P(StatsCheckRefusal, RefusesAndWritesNothing)
{
    const QString home = test_support::tempHome();
    const QString real = dataFolder();
    copyFixture(real);
    writeAll(real + QStringLiteral("/stats.json"), QByteArrayLiteral("{\"version\":1}"));
    const QString copy = home + QStringLiteral("/copie");
    copyFixture(copy);

    QString target = copy;
    QString expected
        = QString::fromUtf8("REFUS : c'est le vrai dossier de Parlio. Fais une copie et passe la copie.");
    switch (GetParam()) {
    case Way::RealFolder:
        target = real;
        break;
    case Way::LinkToIt:
        target = home + QStringLiteral("/raccourci");
        ASSERT_TRUE(QFile::link(real, target));
        break;
    case Way::StatsLink:
        ASSERT_TRUE(QFile::link(real + QStringLiteral("/stats.json"), copy + QStringLiteral("/stats.json")));
        expected = QStringLiteral("REFUS : stats.json");
        break;
    case Way::AudioLink:
        ASSERT_TRUE(QDir(copy + QStringLiteral("/audio")).removeRecursively());
        ASSERT_TRUE(QFile::link(real + QStringLiteral("/audio"), copy + QStringLiteral("/audio")));
        expected = QStringLiteral("REFUS : audio");
        break;
    case Way::DanglingStatsLink:
        // The real folder has no statistics file yet: a write would create it there.
        QFile::remove(real + QStringLiteral("/stats.json"));
        ASSERT_TRUE(QFile::link(real + QStringLiteral("/stats.json"), copy + QStringLiteral("/stats.json")));
        expected = QStringLiteral("REFUS : stats.json");
        break;
    case Way::StatsHardLink:
        ASSERT_EQ(::link(QFile::encodeName(real + QStringLiteral("/stats.json")).constData(),
                      QFile::encodeName(copy + QStringLiteral("/stats.json")).constData()),
            0);
        expected = QStringLiteral("REFUS : stats.json");
        break;
    case Way::NoHistory:
        QFile::remove(copy + QStringLiteral("/history.json"));
        expected = QStringLiteral("REFUS : pas de history.json lisible dans ") + copy;
        break;
    }

    const auto before = snapshot(home);
    Lines out;
    EXPECT_EQ(checks::runStatsTest(target, platform::Clock::system(), out.print()), 1);
    ASSERT_EQ(out.lines.size(), 1) << out.lines.join(u'\n').toStdString();
    EXPECT_TRUE(out.lines.first().startsWith(expected)) << out.lines.first().toStdString();
    EXPECT_EQ(snapshot(home), before);
}

INSTANTIATE_TEST_SUITE_P(Ways, StatsCheckRefusal,
    ::testing::Values(Way::RealFolder, Way::LinkToIt, Way::StatsLink, Way::AudioLink, Way::DanglingStatsLink,
        Way::StatsHardLink, Way::NoHistory));

// The real folder mounted a second time elsewhere: the path differs, the folder is the same.
TEST(StatsCheckRun, BindMountOfTheRealFolderIsRefused)
{
    const QString home = test_support::tempHome();
    const QString real = dataFolder();
    copyFixture(real);
    const QString mounted = home + QStringLiteral("/monte");
    QDir().mkpath(mounted);
    if (QProcess::execute(QStringLiteral("mount"), {QStringLiteral("--bind"), real, mounted}) != 0)
        GTEST_SKIP() << "no bind mount here (needs root)";
    struct Unmount {
        QString path;
        ~Unmount() { QProcess::execute(QStringLiteral("umount"), {path}); }
    } unmount{mounted};

    const auto before = snapshot(real);
    Lines out;
    EXPECT_EQ(checks::runStatsTest(mounted, platform::Clock::system(), out.print()), 1);
    EXPECT_EQ(out.lines,
        QStringList{
            QString::fromUtf8("REFUS : c'est le vrai dossier de Parlio. Fais une copie et passe la copie.")});
    EXPECT_EQ(snapshot(real), before);
}

TEST(StatsCheckRun, HistoryThatIsNotAListOfDictationsIsRefused)
{
    const QString copy = test_support::tempHome() + QStringLiteral("/copie");
    QDir().mkpath(copy);
    writeAll(copy + QStringLiteral("/history.json"), QByteArrayLiteral("[{\"id\":5}]"));
    const auto before = snapshot(copy);
    Lines out;
    EXPECT_EQ(checks::runStatsTest(copy, platform::Clock::system(), out.print()), 1);
    EXPECT_EQ(out.lines, QStringList{QStringLiteral("REFUS : pas de history.json lisible dans ") + copy});
    EXPECT_EQ(snapshot(copy), before);
}

} // namespace
