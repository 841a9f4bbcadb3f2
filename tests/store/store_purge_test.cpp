// The two-hour purge of the history and the sweep of the audio folder, with a fixed "now".
#include "history_test_support.h"

#include "fakes/fake_clock.h"
#include "store/file_writer.h"
#include "store/history_file.h"
#include "store/store.h"

#include "support/folder_snapshot.h"
#include "support/printers.h"
#include "support/scratch_places.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <future>
#include <vector>

namespace {

using namespace history_test;

constexpr qint64 hour = 3600;
constexpr qint64 day = 24 * hour;

class StorePurge : public ::testing::Test {
protected:
    void SetUp() override
    {
        store_ = std::make_unique<Store>(clock_);
        ASSERT_TRUE(store_->statsSaved());
    }

    // A recording in the audio folder, last modified `ageSecs` before noon.
    QString recording(const QString &name, qint64 ageSecs)
    {
        const QString path = Store::audioDir() + u'/' + name;
        writeFile(path, QByteArray("aac"));
        touch(path, noon().addSecs(-ageSecs));
        return path;
    }

    // The purge once the store's writes have finished (while they are under way it waits).
    int purgeWritten()
    {
        Store::flush();
        return store_->purge(noon());
    }

    QStringList texts() const
    {
        QStringList out;
        for (const Dictation &d : store_->items())
            out.append(d.raw);
        return out;
    }

    fakes::ManualClock clock_{noon()};
    std::unique_ptr<Store> store_;
};

TEST_F(StorePurge, RemovesOldRecordsButKeepsRecentOnesRecoveredOnesAndNotebookEntries)
{
    Dictation recovered = failed(QStringLiteral("échoué il y a 3 h, repris il y a 1 h"), 3 * hour);
    recovered.recovered = noon().addSecs(-hour);
    Dictation note = record(QStringLiteral("carnet de 3 jours"), 3 * day);
    note.note = true;
    Dictation failedNote = failed(QStringLiteral("carnet échoué de 3 h"), 3 * hour);
    failedNote.note = true;
    for (const Dictation &d : {failed(QStringLiteral("échoué il y a 1 h"), hour),
             record(QStringLiteral("réussi il y a 3 jours"), 3 * day),
             failed(QStringLiteral("échoué il y a 8 jours"), 8 * day), recovered, note, failedNote})
        store_->add(d);

    EXPECT_EQ(purgeWritten(), 3);
    EXPECT_EQ(texts(),
        (QStringList{QStringLiteral("carnet de 3 jours"),
            QStringLiteral("échoué il y a 3 h, repris il y a 1 h"), QStringLiteral("échoué il y a 1 h")}));
    EXPECT_EQ(history_file::decode(readFile(supportPath(QStringLiteral("history.json")))), store_->items());
}

TEST_F(StorePurge, ARecordExactlyTwoHoursOldStaysOneSecondMoreGoes)
{
    store_->add(record(QStringLiteral("7201"), 7201));
    store_->add(record(QStringLiteral("7200"), 7200));
    EXPECT_EQ(purgeWritten(), 1);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("7200")});
}

TEST_F(StorePurge, TheRecordingsOfRemovedRecordsGoWithThem)
{
    Dictation old = record(QStringLiteral("vieux"), 3 * hour);
    old.audio = QStringLiteral("OLD.m4a");
    // Young enough to survive the sweep on its own: only the purge removes it.
    const QString path = recording(*old.audio, hour);
    store_->add(old);
    EXPECT_EQ(purgeWritten(), 1);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(store_->audioFiles().contains(QStringLiteral("OLD.m4a")));
}

TEST_F(StorePurge, ARecordBeingRecoveredStaysWithItsRecordingWhateverItsAge)
{
    Dictation d = failed(QStringLiteral("en reprise"), 9 * day);
    d.audio = QStringLiteral("REC.m4a");
    const QString path = recording(*d.audio, 9 * day);
    store_->add(d);
    store_->setRecovering(d.id, true);
    EXPECT_EQ(purgeWritten(), 0);
    EXPECT_EQ(store_->items().size(), 1);
    EXPECT_TRUE(QFile::exists(path));

    // Purged once the recovery ended; a recovery writing it back later puts it back by date.
    store_->setRecovering(d.id, false);
    EXPECT_EQ(purgeWritten(), 1);
    store_->add(record(QStringLiteral("récent"), 0));
    d.status.reset();
    d.text = QStringLiteral("repris");
    d.recovered = noon();
    store_->update(d);
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("récent"), QStringLiteral("en reprise")}));
}

TEST_F(StorePurge, WithNoOldRecordTheHistoryIsNotRewrittenButOrphansAreSwept)
{
    Dictation young = record(QStringLiteral("jeune"), hour);
    young.audio = QStringLiteral("YOUNG.m4a");
    recording(*young.audio, 3 * hour);
    store_->add(young);
    const QString orphan = recording(QStringLiteral("ORPHAN.m4a"), 3 * hour);
    const QString fresh = recording(QStringLiteral("FRESH.m4a"), hour);
    const QString future = recording(QStringLiteral("FUTURE.m4a"), -day);
    const QString history = supportPath(QStringLiteral("history.json"));
    touch(history, noon().addDays(-2));

    EXPECT_EQ(purgeWritten(), 0);
    EXPECT_EQ(QFileInfo(history).lastModified(), noon().addDays(-2));
    EXPECT_FALSE(QFile::exists(orphan));
    EXPECT_TRUE(QFile::exists(fresh));
    EXPECT_TRUE(QFile::exists(future));
    EXPECT_EQ(store_->audioFiles(),
        (QSet<QString>{
            QStringLiteral("YOUNG.m4a"), QStringLiteral("FRESH.m4a"), QStringLiteral("FUTURE.m4a")}));
}

TEST_F(StorePurge, ANamedRecordingOlderThanSevenDaysGoesWhileItsNotebookEntryStays)
{
    Dictation note = record(QStringLiteral("carnet"), 8 * day);
    note.note = true;
    note.audio = QStringLiteral("NOTE.m4a");
    const QString path = recording(*note.audio, 8 * day);
    Dictation named = record(QStringLiteral("nommé"), hour);
    named.audio = QStringLiteral("NAMED.m4a");
    const QString namedPath = recording(*named.audio, 3 * hour);
    store_->add(note);
    store_->add(named);

    EXPECT_EQ(purgeWritten(), 0);
    EXPECT_EQ(store_->items().size(), 2);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(QFile::exists(namedPath));
    EXPECT_EQ(store_->items().last().audio, QStringLiteral("NOTE.m4a"));
    EXPECT_EQ(store_->audioFiles(), QSet<QString>{QStringLiteral("NAMED.m4a")});
}

TEST_F(StorePurge, StartCleanupPurgesAtOnceAndThenOnEveryTick)
{
    store_->add(record(QStringLiteral("vieux"), 3 * hour));
    store_->add(record(QStringLiteral("jeune"), 0));
    store_->setCleanupPeriodForTesting(5);
    Store::flush();
    store_->startCleanup();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("jeune")});

    clock_.set(noon().addSecs(3 * hour));
    QDeadlineTimer deadline(5000);
    while (!store_->items().isEmpty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    EXPECT_TRUE(store_->items().isEmpty());
}

TEST_F(StorePurge, APurgeAskedWhileTheFilesAreBeingWrittenRunsOnceTheyAre)
{
    // The writer is held until the purge has been asked.
    std::promise<void> gate;
    store::FileWriter::shared().run(QString(), [opened = gate.get_future().share()] { opened.wait(); });
    store_->add(record(QStringLiteral("vieux"), 3 * hour));
    store_->add(record(QStringLiteral("jeune"), 0));
    EXPECT_EQ(store_->purge(noon()), 0);
    EXPECT_EQ(store_->items().size(), 2);
    gate.set_value();

    QDeadlineTimer deadline(5000);
    while (store_->items().size() == 2 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("jeune")});
    EXPECT_EQ(history_file::decode(readFile(supportPath(QStringLiteral("history.json")))), store_->items());
}

} // namespace

namespace {

// Entries of the audio folder that are not recordings of Parlio's: a link to a folder of
// another program's old things, a folder holding a link, a link to one of its files. The
// sweep removes each entry itself, never what a link names.
TEST_F(StorePurge, TheSweepRemovesLinksAmongTheRecordingsNeverWhatTheyName)
{
    const QString outside = QDir::homePath() + QStringLiteral("/ailleurs");
    test_support::fillWithOldThings(outside);
    const QMap<QString, QString> before = test_support::folderSnapshot(outside);
    const QString audio = Store::audioDir();
    ASSERT_TRUE(QFile::link(outside, audio + QStringLiteral("/lien")));
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/notes.txt"), audio + QStringLiteral("/lien-fichier")));
    ASSERT_TRUE(QDir().mkpath(audio + QStringLiteral("/dossier")));
    ASSERT_TRUE(QFile::link(outside, audio + QStringLiteral("/dossier/lien")));
    for (const char *name : {"/lien", "/lien-fichier", "/dossier/lien", "/dossier"})
        test_support::dateEntry(audio + QString::fromLatin1(name), noon().addSecs(-8 * day));

    EXPECT_EQ(purgeWritten(), 0);
    EXPECT_EQ(QDir(audio).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot), QStringList());
    EXPECT_EQ(test_support::folderSnapshot(outside), before);
}

// The audio folder, or the support folder, stands where Parlio's should be but is a link it
// does not follow or no folder: the store keeps no recording, removes nothing, and says what
// it does not keep and why.
struct RefusedRecordingsCase {
    const char *folder; // under XDG_DATA_HOME
    bool link; // else a file in its place
    QString reason; // "<lien>" stands for the link and the folder it leads to
    bool toAnotherUsers = false; // the folder linked to is another user's
};

void PrintTo(const RefusedRecordingsCase &c, std::ostream *os)
{
    *os << c.folder << (c.link ? " a link" : " a file");
}

class StoreRefusedFolder : public ::testing::TestWithParam<RefusedRecordingsCase> { };

TEST_P(StoreRefusedFolder, KeepsNoRecordingRemovesNothingAndSaysWhy)
{
    const RefusedRecordingsCase &c = GetParam();
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    const QString outside = QDir::homePath() + QStringLiteral("/ailleurs");
    test_support::fillWithOldThings(outside);
    const QString place = data + u'/' + QString::fromLatin1(c.folder);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(place).absolutePath()));
    if (c.link)
        ASSERT_TRUE(QFile::link(outside, place));
    else
        writeFile(place, "pas un dossier");
    if (c.toAnotherUsers) {
        if (!test_support::canGiveAway())
            GTEST_SKIP() << "only root can give a folder to another user";
        ASSERT_TRUE(test_support::giveAway(outside));
    }
    const QMap<QString, QString> before = test_support::folderSnapshot(outside);
    writeFile(QDir::homePath() + QStringLiteral("/parlio.m4a"), "prise");

    // The other program's things are eight days old by the real clock, which the store's
    // must then tell.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    fakes::ManualClock clock(now);
    Store store(clock);
    QString reason = c.reason;
    reason.replace(QStringLiteral("<lien>"), place + QStringLiteral(" → ") + outside);
    EXPECT_EQ(store.keptAudioOff(), reason);
    Dictation d = record(QStringLiteral("une prise"));
    d.date = now.addSecs(-3 * day);
    EXPECT_FALSE(Store::keepAudio(QDir::homePath() + QStringLiteral("/parlio.m4a"), d.id));
    // A name an earlier run kept, which a careless purge would delete through the link.
    d.audio = QStringLiteral("0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D.m4a");
    store.add(d);
    EXPECT_EQ(store.items().size(), 1) << "the dictation itself is still recorded";
    store.startCleanup();
    Store::flush();
    store.purge(now);
    store.remove(d.id);
    Store::flush();
    EXPECT_TRUE(Store::listAudio().isEmpty());
    EXPECT_EQ(test_support::folderSnapshot(outside), before);
    EXPECT_TRUE(QFile::exists(QDir::homePath() + QStringLiteral("/parlio.m4a"))) << "the take is kept";
}

INSTANTIATE_TEST_SUITE_P(Folders, StoreRefusedFolder,
    ::testing::Values(RefusedRecordingsCase{"Parlio/audio", true,
                          QStringLiteral("Enregistrements non conservés : le dossier audio est un lien.")},
        RefusedRecordingsCase{"Parlio", true,
            QStringLiteral("Historique, statistiques et enregistrements non conservés : le dossier de "
                           "Parlio « <lien> » appartient à un autre utilisateur."),
            true},
        RefusedRecordingsCase{"Parlio/audio", false,
            QStringLiteral("Enregistrements non conservés : « audio » n'est pas un dossier.")}));

} // namespace
