// The history store: add, update, delete, the preview store and the shared instance.
#include "history_test_support.h"

#include "store/file_writer.h"
#include "store/history_file.h"
#include "store/store.h"

#include "platform/folders.h"
#include "support/printers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include <sys/stat.h>

namespace {

using namespace history_test;

// An unreadable or missing file compares as an empty list instead of failing the test.
QList<Dictation> onDisk()
{
    // readFile() waits for the writes under way.
    return history_file::decode(readFile(supportPath(QStringLiteral("history.json"))))
        .value_or(QList<Dictation>{});
}

// Counts the emissions of one signal.
template <typename Signal> std::shared_ptr<int> countEmits(Store &store, Signal signal)
{
    // The counter is shared so that it outlives the call; with the store as context the connection
    // ends when the store is destroyed.
    auto count = std::make_shared<int>(0);
    QObject::connect(&store, signal, &store, [count] { ++*count; });
    return count;
}

unsigned modeOf(const QString &path)
{
    // lstat reads a link's own mode, not its target's; the zeroed struct makes a failed call give
    // 0. Only the permission bits are kept.
    struct stat info { };
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 0777;
}

// Collects d.text, which failed() leaves empty, so a failed record shows up as an empty string.
QStringList texts(const QList<Dictation> &records)
{
    QStringList out;
    for (const Dictation &d : records)
        out.append(d.text);
    return out;
}

TEST(Store, AddPutsTheRecordOnTopWritesTheFileAndNotifies)
{
    Store store(noonClock());
    const auto items = countEmits(store, &Store::itemsChanged);
    store.add(record(QStringLiteral("un"), 20));
    Dictation failedOne = failed(QStringLiteral("deux"), 10);
    store.add(failedOne);
    // The newest add is on top: the failed record comes before "un". Each add emits itemsChanged
    // once.
    EXPECT_EQ(texts(store.items()), (QStringList{QString(), QStringLiteral("un")}));
    EXPECT_EQ(onDisk(), store.items());
    EXPECT_EQ(*items, 2);
}

TEST(Store, AddingARecordWhoseAudioIsMissingStillListsTheName)
{
    Store store(noonClock());
    const auto files = countEmits(store, &Store::audioFilesChanged);
    Dictation d = record(QStringLiteral("avec audio"));
    d.audio = QStringLiteral("ABSENT.m4a");
    store.add(d);
    // The name is listed even though no file exists in the audio folder, and audioFilesChanged
    // fires once.
    EXPECT_TRUE(store.audioFiles().contains(QStringLiteral("ABSENT.m4a")));
    EXPECT_EQ(*files, 1);
}

TEST(Store, UpdateInPlaceKeepsThePositionEvenWhenTheDateChanges)
{
    Store store(noonClock());
    const Dictation a = record(QStringLiteral("a"), 300);
    Dictation b = failed(QStringLiteral("b"), 200);
    const Dictation c = record(QStringLiteral("c"), 100);
    for (const Dictation &d : {a, b, c})
        store.add(d);
    b.status.reset();
    b.text = QStringLiteral("b retrouvé");
    b.recovered = noon();
    // b's new date (1000 s old) is older than a's (300 s), yet b keeps its middle slot because
    // update edits in place.
    b.date = noon().addSecs(-1000);
    store.update(b);
    EXPECT_EQ(texts(store.items()),
        (QStringList{QStringLiteral("c"), QStringLiteral("b retrouvé"), QStringLiteral("a")}));
    EXPECT_EQ(onDisk(), store.items());
}

// One case: a label for failure messages, the age of the record that update brings in, and the
// expected top-to-bottom order of texts.
struct ReinsertCase {
    const char *why;
    qint64 ageSecs;
    QStringList order;
};

class StoreUpdateGoneRecord : public ::testing::TestWithParam<ReinsertCase> { };

TEST_P(StoreUpdateGoneRecord, ComesBackByDate)
{
    Store store(noonClock());
    store.add(record(QStringLiteral("10h"), 2 * 3600));
    store.add(record(QStringLiteral("12h"), 0));
    // The record has an unknown id, so update inserts it among "10h" (7200 s old) and "12h" (0 s
    // old) according to its date.
    store.update(record(QStringLiteral("new"), GetParam().ageSecs));
    EXPECT_EQ(texts(store.items()), GetParam().order) << GetParam().why;
    EXPECT_EQ(onDisk(), store.items());
}

// With equal dates, the inserted record goes after the existing one, as the 12:00 case shows.
INSTANTIATE_TEST_SUITE_P(Cases, StoreUpdateGoneRecord,
    ::testing::Values(ReinsertCase{"11:00 between", 3600,
                          {QStringLiteral("12h"), QStringLiteral("new"), QStringLiteral("10h")}},
        ReinsertCase{"09:00 at the end", 3 * 3600,
            {QStringLiteral("12h"), QStringLiteral("10h"), QStringLiteral("new")}},
        ReinsertCase{"12:00 after the equal one", 0,
            {QStringLiteral("12h"), QStringLiteral("new"), QStringLiteral("10h")}},
        ReinsertCase{
            "13:00 on top", -3600, {QStringLiteral("new"), QStringLiteral("12h"), QStringLiteral("10h")}}));

TEST(Store, AReinsertedRecordListsItsAudioOnlyWhenTheFileIsStillThere)
{
    Store store(noonClock());
    Dictation kept = failed(QStringLiteral("gardé"), 100);
    kept.audio = QStringLiteral("KEPT.m4a");
    Dictation lost = failed(QStringLiteral("perdu"), 200);
    lost.audio = QStringLiteral("LOST.m4a");
    writeFile(Store::audioDir() + QStringLiteral("/KEPT.m4a"), QByteArray("aac"));
    // Updates of unknown ids insert both records, but only KEPT.m4a has a file, so only it is
    // listed.
    store.update(kept);
    store.update(lost);
    EXPECT_EQ(store.audioFiles(), QSet<QString>{QStringLiteral("KEPT.m4a")});
    EXPECT_EQ(store.items().size(), 2);
}

// A record the user deleted is gone for good: a late update, such as a recovery finishing
// after its row was deleted, must not bring it back (one the purge removed comes back, above).
TEST(Store, UpdatingADeletedRecordAddsNothing)
{
    Store store(noonClock());
    store.add(record(QStringLiteral("reste"), 60));
    Dictation gone = failed(QStringLiteral("effacée"), 100);
    gone.audio = QStringLiteral("GONE.m4a");
    writeFile(Store::audioDir() + QStringLiteral("/GONE.m4a"), QByteArray("aac"));
    store.add(gone);
    store.remove(gone.id);
    const QString path = supportPath(QStringLiteral("history.json"));
    touch(path, noon().addDays(-3));
    const Stats before = store.stats();
    const auto items = countEmits(store, &Store::itemsChanged);
    const auto files = countEmits(store, &Store::audioFilesChanged);
    // Draining the add's and the remove's queued emissions before connecting keeps them out of
    // `shared`.
    QCoreApplication::processEvents(); // the days of the add and the delete go out first
    QList<QSet<QString>> shared;
    QObject::connect(
        &store, &Store::daysChanged, [&shared](const QSet<QString> &keys) { shared.append(keys); });

    gone.status.reset();
    gone.text = QStringLiteral("revenue");
    gone.recovered = noon();
    // update returns false for a removed id and changes nothing: no item, no figures, no signal,
    // and the history file keeps its back-dated time.
    EXPECT_FALSE(store.update(gone));
    QCoreApplication::processEvents();

    EXPECT_EQ(texts(store.items()), QStringList{QStringLiteral("reste")});
    EXPECT_EQ(store.stats(), before);
    EXPECT_FALSE(store.audioFiles().contains(QStringLiteral("GONE.m4a")));
    EXPECT_EQ(*items, 0);
    EXPECT_EQ(*files, 0);
    EXPECT_TRUE(shared.isEmpty());
    Store::flush();
    EXPECT_EQ(QFileInfo(path).lastModified(), noon().addDays(-3));
}

TEST(Store, DeleteRemovesTheRecordItsRecordingAndItsName)
{
    Store store(noonClock());
    Dictation d = record(QStringLiteral("à effacer"));
    d.audio = QStringLiteral("GONE.m4a");
    writeFile(Store::audioDir() + QStringLiteral("/GONE.m4a"), QByteArray("aac"));
    store.add(record(QStringLiteral("reste")));
    store.add(d);
    store.remove(d.id);
    EXPECT_EQ(texts(store.items()), QStringList{QStringLiteral("reste")});
    Store::flush();
    // The recording is gone only after the flush, since the file removal runs on the writer.
    EXPECT_FALSE(QFile::exists(Store::audioDir() + QStringLiteral("/GONE.m4a")));
    EXPECT_FALSE(store.audioFiles().contains(QStringLiteral("GONE.m4a")));
    EXPECT_EQ(onDisk(), store.items());
}

TEST(Store, DeletingAnUnknownIdWritesNothing)
{
    Store store(noonClock());
    store.add(record(QStringLiteral("seul")));
    const QString path = supportPath(QStringLiteral("history.json"));
    touch(path, noon().addDays(-3));
    const auto items = countEmits(store, &Store::itemsChanged);
    // A random id matches nothing: there is no signal, and the file keeps its back-dated
    // modification time.
    store.remove(QUuid::createUuid());
    EXPECT_EQ(*items, 0);
    EXPECT_EQ(QFileInfo(path).lastModified(), noon().addDays(-3));
}

TEST(Store, AnAudioNameThatLeavesTheFolderIsNeverDeleted)
{
    Store store(noonClock());
    writeFile(supportPath(QStringLiteral("precious.json")), QByteArray("{}"));
    Dictation d = record(QStringLiteral("piégé"));
    // This name climbs out of the audio folder; deleting the record drops the record but leaves
    // the file it points to alone.
    d.audio = QStringLiteral("../precious.json");
    store.add(d);
    store.remove(d.id);
    Store::flush();
    EXPECT_TRUE(QFile::exists(supportPath(QStringLiteral("precious.json"))));
    EXPECT_TRUE(store.items().isEmpty());
}

TEST(Store, RecordsSurviveARestart)
{
    QList<Dictation> before;
    {
        Store store(noonClock());
        store.add(record(QStringLiteral("un"), 30));
        store.add(failed(QStringLiteral("deux"), 20));
        store.add(record(QStringLiteral("trois"), 10));
        // Removing the middle record before closing shows that both the removal and the order
        // persist.
        store.remove(store.items().at(1).id);
        before = store.items();
    }
    Store again(noonClock());
    EXPECT_EQ(again.items(), before);
}

TEST(Store, AStoreOpenedWhileAnotherIsStillWritingReadsWhatItWrote)
{
    Store first(noonClock());
    // The writer is held for a moment, so the second store opens while the write waits.
    std::promise<void> gate;
    // The shared writer's queue is blocked by a task waiting on the gate; the thread opens the
    // gate after 100 ms, while the second store is being built.
    store::FileWriter::shared().run(QString(), [opened = gate.get_future().share()] { opened.wait(); });
    first.add(record(QStringLiteral("pas encore écrit")));
    std::thread opener([&gate] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        gate.set_value();
    });
    Store second(noonClock());
    opener.join();
    // The second store sees the record queued behind the held task, not an older file.
    EXPECT_EQ(second.items(), first.items());
}

TEST(Store, APreviewStoreChangesItsValuesButNeverTouchesAFile)
{
    const QString folder = Store::supportDir();
    Dictation kept = record(QStringLiteral("a"), 10);
    kept.audio = QStringLiteral("A.m4a");
    // A preview store is built from records and audio names; the update of "c" (unknown id, 5 s
    // old) inserts it below "b".
    Store store({kept}, {QStringLiteral("A.m4a")});
    EXPECT_TRUE(store.isPreview());
    store.add(record(QStringLiteral("b")));
    Dictation again = kept;
    again.text = QStringLiteral("a bis");
    store.update(again);
    store.update(record(QStringLiteral("c"), 5));
    store.remove(kept.id);
    EXPECT_EQ(texts(store.items()), (QStringList{QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_TRUE(store.audioFiles().isEmpty());
    // A purge 30 days later removes nothing, and the support folder stays empty: a preview never
    // writes.
    EXPECT_EQ(store.purge(noon().addDays(30)), 0);
    EXPECT_EQ(store.items().size(), 2);
    EXPECT_TRUE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

TEST(Store, SharedIsOpenedOnceAndATestMayInstallItsOwn)
{
    Store &first = Store::shared();
    EXPECT_EQ(&first, &Store::shared());
    EXPECT_FALSE(first.isPreview());

    auto mine = std::make_unique<Store>(QList<Dictation>{record(QStringLiteral("démo"))}, QSet<QString>{});
    Store *raw = mine.get();
    // install replaces the shared instance, which from then on is the store the test built.
    Store::install(std::move(mine));
    EXPECT_EQ(&Store::shared(), raw);
    EXPECT_EQ(Store::shared().items().size(), 1);
}

TEST(Store, TheSupportFolderIsSettableAndReadAtCreation)
{
    const QString other = QDir::homePath() + QStringLiteral("/copie");
    QDir().mkpath(other);
    // The folder set here is used by the next store created; both the history and the audio folder
    // land under it.
    Store::setSupportDir(other);
    Store store(noonClock());
    store.add(record(QStringLiteral("ailleurs")));
    Store::flush();
    EXPECT_TRUE(QFile::exists(other + QStringLiteral("/history.json")));
    EXPECT_TRUE(Store::audioDir().startsWith(other));
}

TEST(Store, WhoeverCreatesTheSupportFolderMakesItPrivate)
{
    EXPECT_EQ(modeOf(platform::folders::knownPath(Store::supportDir())), 0700u);
    // A folder set by a check and first created by the audio folder.
    const QString other = QDir::homePath() + QStringLiteral("/neuf/Parlio");
    Store::setSupportDir(other);
    const QString audio = Store::audioDir();
    EXPECT_EQ(modeOf(other), 0700u);
    EXPECT_EQ(modeOf(audio), 0700u);
}

// The history and the statistics hold what the user dictated: a link planted at their names
// is replaced, never followed, and files left with loose modes are made private at start.
TEST(Store, StoredFilesAreThisUsersOnlyAndPlantedLinksAreReplaced)
{
    const QString victim = QDir::homePath() + QStringLiteral("/victim");
    // For each file, a link to the victim is planted at its name before the store writes.
    for (const QString &name : {QStringLiteral("history.json"), QStringLiteral("stats.json")}) {
        QFile::remove(supportPath(name));
        QFile target(victim);
        ASSERT_TRUE(target.open(QIODevice::WriteOnly | QIODevice::Truncate));
        target.write("precious");
        target.close();
        ASSERT_TRUE(QFile::link(victim, supportPath(name))) << name.toStdString();
        {
            Store store(noonClock());
            store.add(record(QStringLiteral("un"), 30));
            Store::flush();
        }
        ASSERT_TRUE(target.open(QIODevice::ReadOnly));
        // The victim keeps its bytes, and the name now holds a regular file with mode 0600.
        EXPECT_EQ(target.readAll(), "precious") << name.toStdString();
        EXPECT_FALSE(QFileInfo(supportPath(name)).isSymLink()) << name.toStdString();
        EXPECT_EQ(modeOf(supportPath(name)), 0600u) << name.toStdString();
    }
    // Loosening the mode to 0644 checks that merely opening a store brings it back to 0600.
    ASSERT_EQ(::chmod(QFile::encodeName(supportPath(QStringLiteral("history.json"))).constData(), 0644), 0);
    const Store again(noonClock());
    EXPECT_EQ(modeOf(supportPath(QStringLiteral("history.json"))), 0600u);
}

} // namespace
