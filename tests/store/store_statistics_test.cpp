// The store keeps its statistics in step with the history: each record counted once
// across add, update, delete, restarts and damaged files.
#include "history_test_support.h"

#include "store/history_file.h"
#include "store/prefs.h"
#include "store/store.h"

#include "support/printers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using namespace history_test;

// Flushes first so that the read sees every write the store has queued; the optional from
// Stats::load is handed back as is, so comparing it with a Stats also checks that the file could
// be loaded.
std::optional<Stats> statsOnDisk()
{
    Store::flush();
    return Stats::load(supportPath(QStringLiteral("stats.json")));
}

// A fresh store counts as counted and saved at once, so nothing holds its purge back, and its
// first write is a statistics file with no days in it.
TEST(StoreStatistics, AFirstStartWritesEmptyStatisticsAndMayPurge)
{
    Store store(noonClock());
    EXPECT_TRUE(store.counted());
    EXPECT_TRUE(store.statsSaved());
    const std::optional<Stats> file = statsOnDisk();
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->days.isEmpty());
}

TEST(StoreStatistics, AddAndDeleteCountEachRecordOnceAcrossRestarts)
{
    // Worked counts: a has 3 words and b has 2, and the failed record adds nothing, so words = 5
    // and count = 2. Removing a in the second store leaves 2 words. The third store still lists 2
    // items (b and the failed one) but counts only b.
    const Dictation a = record(QStringLiteral("un deux trois"), 60);
    const Dictation b = record(QStringLiteral("quatre cinq"), 30);
    {
        Store store(noonClock());
        store.add(a);
        store.add(b);
        store.add(failed(QStringLiteral("raté"), 10));
        EXPECT_EQ(store.stats().all.words, 5);
        EXPECT_EQ(store.stats().all.count, 2);
        // The file matches the in-memory figures before the first store closes, so the second
        // store starts from what was written.
        EXPECT_EQ(statsOnDisk(), store.stats());
    }
    {
        Store again(noonClock());
        EXPECT_EQ(again.stats().all.words, 5);
        EXPECT_EQ(again.stats().all.count, 2);
        again.remove(a.id);
        EXPECT_EQ(again.stats().all.words, 2);
    }
    Store third(noonClock());
    EXPECT_EQ(third.stats().all.words, 2);
    EXPECT_EQ(third.stats().all.count, 1);
    EXPECT_EQ(third.items().size(), 2);
}

TEST(StoreStatistics, AFailedRecordChangesNothingButTheFileIsStillWritten)
{
    Store store(noonClock());
    const Stats before = store.stats();
    const QString path = supportPath(QStringLiteral("stats.json"));
    // Removing the file first shows that an add which leaves the figures unchanged still writes
    // them out once the writer is flushed.
    QFile::remove(path);
    store.add(failed(QStringLiteral("raté")));
    EXPECT_EQ(store.stats(), before);
    Store::flush();
    EXPECT_TRUE(QFile::exists(path));
}

// A failed record with no text counts for nothing, since count stays at 0 after the add.
TEST(StoreStatistics, ARecoveredRecordAddsItsWordsExactlyOnce)
{
    Store store(noonClock());
    Dictation d = failed(QString(), 60);
    store.add(d);
    EXPECT_EQ(store.stats().all.count, 0);
    d.status.reset();
    d.text = QStringLiteral("enfin transcrit");
    d.recovered = noon();
    // The update that turns it into a success counts it once: 2 words and 1 record.
    store.update(d);
    EXPECT_EQ(store.stats().all.words, 2);
    EXPECT_EQ(store.stats().all.count, 1);
    // Rewording it replaces its words instead of adding them: 3 words, not 5, and the count stays
    // at 1.
    d.text = QStringLiteral("enfin transcrit proprement");
    store.update(d);
    EXPECT_EQ(store.stats().all.words, 3);
    EXPECT_EQ(store.stats().all.count, 1);
}

TEST(StoreStatistics, MigratedRecentTextsAreNeverCounted)
{
    // The texts stored in the preferences become two history items when the store opens, and
    // neither is counted.
    Prefs::setHistory({QStringLiteral("trois mots ici"), QStringLiteral("deux mots")});
    {
        Store store(noonClock());
        ASSERT_EQ(store.items().size(), 2);
        EXPECT_EQ(store.stats().all.count, 0);
        // Any daysChanged, even a queued one, fails the test; processEvents below runs while this
        // connection is still alive, so queued emissions are caught too.
        QObject::connect(&store, &Store::daysChanged, [](const QSet<QString> &) { FAIL() << "shared"; });
        store.remove(store.items().first().id);
        EXPECT_EQ(store.stats().all.count, 0);
        EXPECT_EQ(store.stats().all.words, 0);
        QCoreApplication::processEvents();
    }
    // Neither a catch-up nor a rebuild counts them later.
    Store again(noonClock());
    EXPECT_EQ(again.stats().all.count, 0);
    // Without stats.json the next store rebuilds the figures from the history, and the item left
    // from the migration is still not counted.
    QFile::remove(supportPath(QStringLiteral("stats.json")));
    Store rebuilt(noonClock());
    EXPECT_EQ(rebuilt.stats().all.count, 0);
    EXPECT_EQ(rebuilt.items().size(), 1);
}

TEST(StoreStatistics, ThePurgeLeavesTheStatisticsAlone)
{
    Store store(noonClock());
    store.add(record(QStringLiteral("vieux texte"), 3 * 3600));
    const Stats before = store.stats();
    Store::flush();
    // The purge removes the 3-hour-old record, yet the figures stay the same both in memory and on
    // disk.
    EXPECT_EQ(store.purge(noon()), 1);
    EXPECT_EQ(store.stats(), before);
    EXPECT_EQ(statsOnDisk(), before);
}

TEST(StoreStatistics, AFailedStatisticsWriteHoldsThePurgeBackUntilAWriteSucceeds)
{
    Store store(noonClock());
    const QString path = supportPath(QStringLiteral("stats.json"));
    ASSERT_TRUE(QFile::remove(path));
    // With a folder at the file's name every statistics write fails, so statsSaved turns false and
    // the purge removes nothing.
    ASSERT_TRUE(QDir().mkdir(path)); // a folder in its place: the write fails
    store.add(record(QStringLiteral("vieux"), 3 * 3600));
    Store::flush();
    EXPECT_FALSE(store.statsSaved());
    EXPECT_EQ(store.purge(noon()), 0);
    EXPECT_EQ(store.items().size(), 1);

    // Once the folder is gone, the next add triggers a write that succeeds, and the same purge
    // then removes the old record.
    ASSERT_TRUE(QDir().rmdir(path));
    store.add(record(QStringLiteral("neuf")));
    Store::flush();
    EXPECT_TRUE(store.statsSaved());
    EXPECT_EQ(store.purge(noon()), 1);
}

TEST(StoreStatistics, ChangedDaysAreSharedOnceAfterTheChange)
{
    Store store(noonClock());
    QList<QSet<QString>> shared;
    QObject::connect(
        &store, &Store::daysChanged, [&shared](const QSet<QString> &keys) { shared.append(keys); });
    Dictation d = record(QStringLiteral("bonjour"));
    store.add(d);
    // daysChanged is queued: it reaches the slot only once events are processed, never during add.
    EXPECT_TRUE(shared.isEmpty()); // not inside add
    QCoreApplication::processEvents();
    ASSERT_EQ(shared.size(), 1);
    EXPECT_EQ(shared.first(), QSet<QString>{Stats::keyFormat().text(d.date)});

    // A failed record changes no day, so it leads to no emission.
    store.add(failed(QStringLiteral("raté")));
    QCoreApplication::processEvents();
    EXPECT_EQ(shared.size(), 1);

    // Moving the record back one day emits once, with both the old and the new day key, since both
    // totals change.
    Dictation moved = d;
    moved.date = noon().addDays(-1);
    store.update(moved);
    QCoreApplication::processEvents();
    ASSERT_EQ(shared.size(), 2);
    EXPECT_EQ(
        shared.last(), (QSet<QString>{Stats::keyFormat().text(d.date), Stats::keyFormat().text(moved.date)}));
}

TEST(StoreStatistics, APreviewStoreCountsItsRecordsButSharesAndWritesNothing)
{
    // A preview store is built from a list of records and a set of audio names; its two words are
    // counted without any file.
    Store store({record(QStringLiteral("un deux"))}, {});
    EXPECT_EQ(store.stats().all.words, 2);
    bool shared = false;
    QObject::connect(&store, &Store::daysChanged, [&shared] { shared = true; });
    store.add(record(QStringLiteral("trois")));
    QCoreApplication::processEvents();
    EXPECT_FALSE(shared);
    EXPECT_EQ(store.stats().all.words, 3);
    EXPECT_FALSE(QFile::exists(supportPath(QStringLiteral("stats.json"))));

    // In a preview, replaceStats swaps in the given figures whole.
    Stats prepared;
    prepared.add(record(QStringLiteral("a b c d")));
    store.replaceStats(prepared);
    EXPECT_EQ(store.stats(), prepared);
}

// A store with a clock ignores both replaceStats and replaceOthers: its count stays at 0 and it
// has no other rows.
TEST(StoreStatistics, TheApplicationStoreIgnoresPreparedStatisticsAndRows)
{
    Store store(noonClock());
    Stats prepared;
    prepared.add(record(QStringLiteral("a b c d")));
    store.replaceStats(prepared);
    RemoteDay row;
    row.jour = QStringLiteral("2026-03-10");
    row.numbers.dictees = 1;
    row.numbers.mots = 7;
    store.replaceOthers({row});
    EXPECT_EQ(store.stats().all.count, 0);
    EXPECT_TRUE(store.others().isEmpty());
}

TEST(StoreStatistics, OtherComputersDaysShowButAreNeverSaved)
{
    Store store(noonClock());
    store.add(record(QStringLiteral("un deux")));
    RemoteDay row;
    row.jour = Stats::keyFormat().text(noon());
    row.numbers.dictees = 1;
    row.numbers.mots = 7;
    int changes = 0;
    QObject::connect(&store, &Store::othersChanged, [&changes] { ++changes; });
    // The shown totals merge the remote row with the local ones: 2 words + 7 = 9. A second call to
    // shown() reuses that merge, so shownMerges stays at 1.
    store.setOthers({row});
    EXPECT_EQ(store.shown().all.words, 9);
    EXPECT_EQ(store.shown().all.words, 9);
    EXPECT_EQ(store.shownMerges(), 1);
    // Setting the same rows again emits othersChanged no second time and triggers no new merge.
    store.setOthers({row});
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(store.shownMerges(), 1);

    // After "trois", shown is 2 + 1 + 7 = 10 while the store's own figures and the file hold 3, so
    // remote rows never reach stats.json.
    store.add(record(QStringLiteral("trois")));
    EXPECT_EQ(store.shown().all.words, 10);
    EXPECT_EQ(store.stats().all.words, 3);
    EXPECT_EQ(statsOnDisk()->all.words, 3);
}

TEST(StoreStatistics, BothFilesUnreadableLeavesBothUntouchedForTheRun)
{
    const QByteArray history("pas du json");
    const QByteArray stats("{\"version\":0}");
    writeFile(supportPath(QStringLiteral("history.json")), history);
    writeFile(supportPath(QStringLiteral("stats.json")), stats);
    // A file already sits at the name built from noon's epoch seconds, so that name is taken when
    // the store opens.
    writeFile(supportPath(QStringLiteral("history-illisible-") + QString::number(noon().toSecsSinceEpoch())
                  + QStringLiteral(".json")),
        "occupé");
    Store store(noonClock());
    EXPECT_TRUE(store.unreadable());
    EXPECT_FALSE(store.counted());
    // While both files are unreadable, adds are counted in memory only, and neither file is
    // rewritten or moved aside.
    store.add(record(QStringLiteral("en mémoire seulement")));
    EXPECT_EQ(store.stats().all.count, 1);
    EXPECT_EQ(readFile(supportPath(QStringLiteral("history.json"))), history);
    EXPECT_EQ(readFile(supportPath(QStringLiteral("stats.json"))), stats);
    EXPECT_TRUE(entriesStartingWith(QStringLiteral("stats-illisible-")).isEmpty());
}

TEST(StoreStatistics, SalvagedRecordsNewerThanTheFileAreCountedOnce)
{
    {
        Store store(noonClock());
        store.add(record(QStringLiteral("compté avant"), 100));
    }
    // A later record reached the history but not the statistics, and the file got damaged.
    QList<Dictation> records
        = history_file::decode(readFile(supportPath(QStringLiteral("history.json")))).value();
    // The newer record (3 words) reaches the history but not the statistics; chopping the closing
    // bracket and appending an entry with only an id damages the array.
    records.prepend(record(QStringLiteral("plus récent encore"), 10));
    QByteArray bytes = history_file::encode(records);
    bytes.chop(1);
    bytes.append(",{\"id\":\"broken\"}]");
    writeFile(supportPath(QStringLiteral("history.json")), bytes);

    // The salvaged history holds both records, and the newer one is counted once: 2 records, 2 + 3
    // = 5 words. A second reopen still finds a count of 2, so no record is counted twice.
    Store store(noonClock());
    EXPECT_EQ(store.items().size(), 2);
    EXPECT_EQ(store.stats().all.count, 2);
    EXPECT_EQ(store.stats().all.words, 5);
    Store again(noonClock());
    EXPECT_EQ(again.stats().all.count, 2);
}

} // namespace
