// What Parlio holds in memory for a file is the truth until that file is written, and every
// chance to write it is taken: the data and settings folders deleted while Parlio runs receive
// every file of theirs again when they are taken up (the session, which nothing changed,
// included); the quit writes whatever still waits for its retry; a recording that could not be
// written waits in memory like its text, and no row offers one that is not on disk. Real stores
// on real folders, read back after a restart.
#include "files_rig.h"

#include "account/account.h"
#include "account/session_store.h"
#include "account/stats_sync.h"
#include "account/stats_sync_files.h"
#include "account/store_statistics.h"
#include "meeting/meeting_store.h"
#include "platform/folders.h"
#include "platform/reset_registry.h"
#include "store/defaults.h"
#include "store/file_bytes.h"
#include "store/history_file.h"
#include "store/kept_audio.h"
#include "store/prefs.h"
#include "store/save_trouble.h"

#include "fakes/fake_clock.h"
#include "fakes/fake_secret_store.h"
#include "support/log_lines.h"
#include "support/printers.h"
#include "support/temp_home.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <memory>
#include <optional>

#include <sys/resource.h>
#include <sys/stat.h>

namespace {

QString dataFolderPlace()
{
    return platform::folders::supportPath();
}

QString settingsFolderPlace()
{
    return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Parlio");
}

// A take of the real m4a writer in the scratch folder, as the recorder leaves it.
QString freshTake()
{
    const QString take = platform::folders::scratchDir() + QStringLiteral("/parlio.m4a");
    return files_rig::writeRecording(take, false) ? take : QString();
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file of a run: what was said, the session, a meeting, the statistics shared and a
// setting, each read back from the folders at their names.
struct KeptFiles {
    QStringList texts;
    bool signedIn = false;
    int meetings = 0;
    bool pendingDays = false;
    bool othersDays = false;
    QString vocabulary;
};

KeptFiles readBack(fakes::FakeSecretStore &secrets, const platform::Clock &clock)
{
    KeptFiles kept;
    const Store store(clock);
    for (const Dictation &d : store.items())
        kept.texts.append(d.raw);
    kept.texts.sort();
    SessionStore sessions(&secrets);
    kept.signedIn = sessions.load().has_value();
    kept.meetings = int(MeetingStore(clock).items().size());
    kept.pendingDays = stats_sync_files::readPending(stats_sync_files::pendingPath()).has_value();
    kept.othersDays
        = stats_sync_files::readOthers(stats_sync_files::othersPath()).value_or(QList<RemoteDay>()).size()
        == 1;
    kept.vocabulary = Prefs::vocabulary();
    return kept;
}

enum class Deleted {
    MadeAgainByParlio, // `rm -rf`, then Parlio makes the folders again at its next write
    MadeAgainByTheUser, // `rm -rf` then `mkdir -m 700` at each name
};

void PrintTo(Deleted deleted, std::ostream *os)
{
    *os << (deleted == Deleted::MadeAgainByParlio ? "made again by Parlio" : "made again by the user");
}

class TakenUpWhole : public ::testing::TestWithParam<Deleted> { };

// Signed in, a dictation, a meeting, the statistics shared, a setting; the data and settings
// folders deleted; one more dictation, and nothing else changed. After a restart every file
// is there: the session too, which the deletion took and nothing wrote again.
TEST_P(TakenUpWhole, EveryFileHeldInMemoryIsWrittenAgainWhenTheFolderIsTakenUp)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const fakes::ManualClock clock(now);
    fakes::FakeSecretStore secrets;
    {
        store::SaveTrouble::shared().setRetryMs(60000);
        Prefs::standard().setValue(QStringLiteral("vocabulary"), QStringLiteral("Parlio, Nimbo"));
        SessionStore sessions(&secrets);
        sessions.save(StoredSession{QStringLiteral("access-1"), QStringLiteral("refresh-1"), now.addDays(30),
            QStringLiteral("ana@example.org"), QStringLiteral("u-1"), QStringLiteral("Ana")});
        Account account(&sessions, &clock);
        account.start();
        ASSERT_TRUE(account.session());

        Store store(clock);
        MeetingStore meetings(clock);
        StoreStatistics statistics(store);
        Account signedOut(&sessions, &clock); // never started: the sync uploads nothing
        files_rig::writeSharedStatistics();
        StatsSync sync(statistics, signedOut, clock);
        sync.start();
        Meeting meeting;
        meeting.date = 787654321.5;
        meetings.upsert(meeting);
        store.add(files_rig::dictationAt(QStringLiteral("Avant"), now.addSecs(-60)));
        Store::flush();

        // `rm -rf` while Parlio runs.
        for (const QString &place : {dataFolderPlace(), settingsFolderPlace()}) {
            ASSERT_TRUE(QDir(place).removeRecursively());
            if (GetParam() == Deleted::MadeAgainByTheUser) {
                ASSERT_TRUE(QDir().mkdir(place));
                ::chmod(QFile::encodeName(place).constData(), 0700);
            }
        }

        // One dictation: its write finds both folders deleted, and both are taken up.
        store.add(files_rig::dictationAt(QStringLiteral("Après"), now.addSecs(-30)));
        const QStringList files{QStringLiteral("/history.json"), QStringLiteral("/stats.json"),
            QStringLiteral("/session.json"), QStringLiteral("/meetings.json"),
            QStringLiteral("/stats-envoi.json"), QStringLiteral("/stats-autres.json")};
        const auto allThere = [&] {
            Store::flush();
            for (const QString &file : files) {
                if (!QFileInfo::exists(dataFolderPlace() + file))
                    return false;
            }
            return QFileInfo::exists(settingsFolderPlace() + QStringLiteral("/settings.json"));
        };
        EXPECT_TRUE(QTest::qWaitFor(allThere, 10000))
            << QDir(dataFolderPlace()).entryList(QDir::Files).join(u' ').toStdString() << " | "
            << QDir(settingsFolderPlace()).entryList(QDir::Files).join(u' ').toStdString();
        EXPECT_EQ(files_rig::historyTexts(dataFolderPlace() + QStringLiteral("/history.json")),
            QStringList({QStringLiteral("Après"), QStringLiteral("Avant")}));
    }

    // The run ends, and Parlio starts again.
    platform::resets::undoAll();
    const KeptFiles kept = readBack(secrets, clock);
    EXPECT_EQ(kept.texts, QStringList({QStringLiteral("Après"), QStringLiteral("Avant")}));
    EXPECT_TRUE(kept.signedIn) << "the sign-in screen would show";
    EXPECT_EQ(kept.meetings, 1);
    EXPECT_TRUE(kept.pendingDays);
    EXPECT_TRUE(kept.othersDays);
    EXPECT_EQ(kept.vocabulary, QStringLiteral("Parlio, Nimbo")) << "the settings were lost";
}

INSTANTIATE_TEST_SUITE_P(
    Deletions, TakenUpWhole, ::testing::Values(Deleted::MadeAgainByParlio, Deleted::MadeAgainByTheUser));

// A folder where the file should be: its replacement cannot be renamed into place, as in a
// folder the user cannot write to (the tests may run as root, for whom modes do not count).
void blockFile(const QString &path)
{
    Store::flush();
    QFile::remove(path);
    ASSERT_TRUE(QDir().mkpath(path));
}

void unblockFile(const QString &path)
{
    Store::flush();
    ASSERT_TRUE(QDir(path).removeRecursively());
}

// The application quits: its event loop ends, and what it does at that moment runs.
void quitTheApplication()
{
    QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    QCoreApplication::exec();
}

class QuitWritesTheFailing : public ::testing::Test {
protected:
    // A retry far beyond the test: only the quit can write what fails.
    void SetUp() override { store::SaveTrouble::shared().setRetryMs(600000); }
};

// Writes fail (history, statistics, the recording, the settings); the user mends the folder
// and quits long before any retry: the quit writes them all, and the next start has the
// dictation, its recording and the setting.
TEST_F(QuitWritesTheFailing, WhatWaitsForItsRetryIsWrittenAtTheQuit)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const fakes::ManualClock clock(now);
    const QUuid second = QUuid::createUuid();
    const QString recording = Store::audioDir() + u'/' + kept_audio::fileName(second);
    const QString settingsFile = platform::folders::configDir() + QStringLiteral("/settings.json");
    const QStringList blocked{Store::supportDir() + QStringLiteral("/history.json"),
        Store::supportDir() + QStringLiteral("/stats.json"), recording, settingsFile};
    QByteArray take;
    {
        Store store(clock);
        store.add(files_rig::dictationAt(QStringLiteral("Première"), now.addSecs(-60)));
        Prefs::standard().setValue(QStringLiteral("language"), QStringLiteral("fr"));
        for (const QString &path : blocked)
            blockFile(path);

        Dictation d = files_rig::dictationAt(QStringLiteral("Seconde"), now);
        d.id = second;
        const QString takePath = freshTake();
        ASSERT_FALSE(takePath.isEmpty());
        take = bytesOf(takePath);
        d.audio = Store::keepAudio(takePath, d.id);
        ASSERT_TRUE(d.audio);
        store.add(d);
        Prefs::standard().setValue(QStringLiteral("language"), QStringLiteral("en"));
        const QString history = Store::supportDir() + QStringLiteral("/history.json");
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                Store::flush();
                return store::SaveTrouble::shared().failing(history)
                    && !store.audioFiles().contains(*d.audio);
            },
            5000))
            << "a row offers a recording that is not on disk";

        // The folder is mended; the user quits at once.
        for (const QString &path : blocked)
            unblockFile(path);
        quitTheApplication();
        EXPECT_TRUE(store.audioFiles().contains(*d.audio));
    }

    platform::resets::undoAll();
    const Store store(clock);
    const QStringList texts = files_rig::sortedTexts(store.items());
    EXPECT_EQ(texts, QStringList({QStringLiteral("Première"), QStringLiteral("Seconde")}));
    EXPECT_EQ(store.stats().all.count, 2);
    EXPECT_EQ(bytesOf(Store::audioDir() + u'/' + kept_audio::fileName(second)), take);
    EXPECT_TRUE(store.audioFiles().contains(kept_audio::fileName(second)));
    EXPECT_EQ(Prefs::language(), QStringLiteral("en"));
}

// What the quit cannot write either is said in the log, by the name the user knows.
TEST_F(QuitWritesTheFailing, WhatTheQuitCannotWriteIsNamedInTheLog)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const fakes::ManualClock clock(now);
    const QString history = dataFolderPlace() + QStringLiteral("/history.json");
    Store store(clock);
    store.add(files_rig::dictationAt(QStringLiteral("Première"), now.addSecs(-60)));
    blockFile(history);
    store.add(files_rig::dictationAt(QStringLiteral("Seconde"), now));
    EXPECT_TRUE(QTest::qWaitFor(
        [] {
            Store::flush();
            return !store::SaveTrouble::shared().notice().isEmpty();
        },
        5000));

    const test_support::LogLines logged("parlio.store");
    quitTheApplication();
    const QStringList lost = logged.lines().filter(QStringLiteral("fermeture"));
    ASSERT_EQ(lost.size(), 1) << logged.lines().join(u'\n').toStdString();
    EXPECT_TRUE(lost.first().endsWith(u' ' + history)) << lost.first().toStdString();
    EXPECT_FALSE(lost.first().contains(QStringLiteral("/proc/"))) << lost.first().toStdString();
}

// The files kept above the history store, each by its own owner: the session (its tokens in
// the keyring, the rest in "session.json"), the meetings, and the statistics sync's two files.
// Signed in, a meeting, the statistics shared; the data folder deleted and made again by the
// user, with the four files' names taken by folders (as a folder the user cannot write to would:
// the tests may run as root, for whom modes do not count); then one dictation, whose write takes
// the folder up: every owner writes its files there, and those four fail.
class FilesAboveTheStore {
public:
    FilesAboveTheStore(const platform::Clock &clock, fakes::FakeSecretStore &secrets)
        : clock_(clock)
        , sessions_(&secrets)
    {
        const QDateTime now = clock.now();
        sessions_.save(StoredSession{QStringLiteral("access-1"), QStringLiteral("refresh-1"), now.addDays(30),
            QStringLiteral("ana@example.org"), QStringLiteral("u-1"), QStringLiteral("Ana")});
        account_ = std::make_unique<Account>(&sessions_, &clock);
        account_->start();
        store_ = std::make_unique<Store>(clock);
        meetings_ = std::make_unique<MeetingStore>(clock);
        statistics_ = std::make_unique<StoreStatistics>(*store_);
        files_rig::writeSharedStatistics();
        // Never started, so nothing is uploaded.
        signedOut_ = std::make_unique<Account>(&sessions_, &clock);
        sync_ = std::make_unique<StatsSync>(*statistics_, *signedOut_, clock);
        sync_->start();
        Meeting meeting;
        meeting.date = 787654321.5;
        meetings_->upsert(meeting);
        store_->add(files_rig::dictationAt(QStringLiteral("Avant"), now.addSecs(-60)));
        Store::flush();
    }

    // Where the four files are, as the user knows them, and as Parlio writes them.
    static QStringList knownPaths()
    {
        QStringList paths;
        for (const char *name : {"session.json", "meetings.json", "stats-envoi.json", "stats-autres.json"})
            paths.append(dataFolderPlace() + u'/' + QLatin1String(name));
        return paths;
    }
    QStringList writtenPaths() const
    {
        return {SessionStore::file(), meetings_->file(), stats_sync_files::pendingPath(),
            stats_sync_files::othersPath()};
    }

    // The deletion, the names taken, and the dictation that takes the folder up: true once the
    // four files fail, and only they.
    bool takeUpWithTheFourBlocked()
    {
        const QString place = dataFolderPlace();
        if (!account_->session() || !QDir(place).removeRecursively() || !QDir().mkdir(place))
            return false;
        ::chmod(QFile::encodeName(place).constData(), 0700);
        for (const QString &path : knownPaths()) {
            if (!QDir().mkdir(path))
                return false;
        }
        store_->add(files_rig::dictationAt(QStringLiteral("Après"), clock_.now().addSecs(-30)));
        const store::SaveTrouble &trouble = store::SaveTrouble::shared();
        const bool fourFail = QTest::qWaitFor(
            [&] {
                Store::flush();
                const QStringList paths = writtenPaths();
                return std::all_of(
                    paths.cbegin(), paths.cend(), [&](const QString &path) { return trouble.failing(path); });
            },
            10000);
        return fourFail && !trouble.failing(Store::supportDir() + QStringLiteral("/history.json"));
    }

    // The user frees the four names.
    static void unblock()
    {
        for (const QString &path : knownPaths())
            unblockFile(path);
    }

    // One more dictation, written in the background.
    void dictate(const QString &text)
    {
        store_->add(files_rig::dictationAt(text, clock_.now().addSecs(-30)));
    }

private:
    const platform::Clock &clock_;
    SessionStore sessions_;
    std::unique_ptr<Account> account_;
    std::unique_ptr<Store> store_;
    std::unique_ptr<MeetingStore> meetings_;
    std::unique_ptr<StoreStatistics> statistics_;
    std::unique_ptr<Account> signedOut_;
    std::unique_ptr<StatsSync> sync_;
};

// What the next start finds of a run of FilesAboveTheStore.
void expectEveryFileAboveTheStoreKept(const KeptFiles &kept)
{
    EXPECT_EQ(kept.texts, QStringList({QStringLiteral("Après"), QStringLiteral("Avant")}));
    EXPECT_TRUE(kept.signedIn) << "the sign-in screen would show";
    EXPECT_EQ(kept.meetings, 1);
    EXPECT_TRUE(kept.pendingDays);
    EXPECT_TRUE(kept.othersDays);
}

class FilesAboveTheStoreTest : public ::testing::Test {
protected:
    const fakes::ManualClock clock_{QDateTime::currentDateTimeUtc()};
    fakes::FakeSecretStore secrets_;
};

// The four files still fail when the user mends the folder and quits, long before any retry:
// the quit writes them, and the next start is signed in, with the meeting and the statistics.
TEST_F(FilesAboveTheStoreTest, QuitWritesTheFailingSessionMeetingsAndSharedStatistics)
{
    store::SaveTrouble::shared().setRetryMs(600000);
    {
        FilesAboveTheStore run(clock_, secrets_);
        ASSERT_TRUE(run.takeUpWithTheFourBlocked());
        FilesAboveTheStore::unblock();
        quitTheApplication();
        for (const QString &path : run.writtenPaths())
            EXPECT_FALSE(store::SaveTrouble::shared().failing(path)) << path.toStdString();
    }
    platform::resets::undoAll();
    expectEveryFileAboveTheStoreKept(readBack(secrets_, clock_));
}

// The four files still cannot be written at the quit: each is named in the log, as the user
// knows it, as lost.
TEST_F(FilesAboveTheStoreTest, QuitWritesTheFailingOrNamesInTheLogWhatItCannot)
{
    store::SaveTrouble::shared().setRetryMs(600000);
    FilesAboveTheStore run(clock_, secrets_);
    ASSERT_TRUE(run.takeUpWithTheFourBlocked());

    const test_support::LogLines logged("parlio.store");
    quitTheApplication();
    QStringList lost = logged.lines().filter(QStringLiteral("fermeture"));
    lost.sort();
    QStringList named;
    for (const QString &path : FilesAboveTheStore::knownPaths())
        named.append(QStringLiteral("Parlio : impossible d'écrire à la fermeture, perdu : ") + path);
    named.sort();
    EXPECT_EQ(lost, named);
}

// The same files are told as the history is (the hub's notice, the first failure of each in
// the log, once), tried again while they fail, and written by the retry once the user frees
// their names, with no quit and no other change to write them.
TEST_F(FilesAboveTheStoreTest, SessionMeetingsAndSharedStatisticsRetriedLikeTheOthers)
{
    store::SaveTrouble::shared().setRetryMs(100);
    {
        const test_support::LogLines logged("parlio.store");
        FilesAboveTheStore run(clock_, secrets_);
        ASSERT_TRUE(run.takeUpWithTheFourBlocked());
        EXPECT_TRUE(store::SaveTrouble::shared().notice().contains(QStringLiteral("Tes changements")))
            << store::SaveTrouble::shared().notice().toStdString();
        // A few retries fail too, and say nothing more.
        QTest::qWait(450);
        const QStringList told = logged.lines().filter(QStringLiteral("nouvel essai"));
        for (const QString &path : FilesAboveTheStore::knownPaths())
            EXPECT_EQ(told.filter(u' ' + path).size(), 1) << told.join(u'\n').toStdString();

        FilesAboveTheStore::unblock();
        EXPECT_TRUE(QTest::qWaitFor([] { return store::SaveTrouble::shared().notice().isEmpty(); }, 5000))
            << store::SaveTrouble::shared().notice().toStdString();
        for (const QString &path : FilesAboveTheStore::knownPaths())
            EXPECT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
    }
    platform::resets::undoAll();
    expectEveryFileAboveTheStoreKept(readBack(secrets_, clock_));
}

// The data folder the quit finds again, each time with what memory holds for it and no file
// of it on disk: a folder there only since a moment before the quit, which the quit's own last
// try takes up.
struct QuitAfterRepair {
    const char *name;
    // Puts the folder in trouble while Parlio runs, and dictates once (through `run`).
    void (*trouble)(FilesAboveTheStore &run);
};

void makeFolderAgain(const QString &place)
{
    ASSERT_TRUE(QDir().mkdir(place));
    ::chmod(QFile::encodeName(place).constData(), 0700);
}

// `rm -rf` of the data folder, a file put at its name, and a dictation, whose write finds the
// folder deleted and its place refused.
void fileInTheDataFoldersPlaceThenDictate(FilesAboveTheStore &run)
{
    const QString place = dataFolderPlace();
    ASSERT_TRUE(QDir(place).removeRecursively());
    QFile file(place);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    run.dictate(QStringLiteral("Après"));
}

const QuitAfterRepair quitAfterRepairCases[] = {
    // `rm -rf`, a file put at its name, a dictation; the file removed and `mkdir -m 700`.
    {"FileAtItsNameRemovedAndFolderMade",
        [](FilesAboveTheStore &run) {
            ASSERT_NO_FATAL_FAILURE(fileInTheDataFoldersPlaceThenDictate(run));
            ASSERT_TRUE(QTest::qWaitFor(
                [] {
                    Store::flush();
                    return store::SaveTrouble::shared().failing(SessionStore::file());
                },
                10000))
                << "the session that went with the folder is not told as waiting in memory";
            ASSERT_TRUE(QFile::remove(dataFolderPlace()));
            makeFolderAgain(dataFolderPlace());
        }},
    // The history fails (its name taken), then the whole folder is deleted and made again with
    // no write in between: the first look at it is the quit's own.
    {"FailingFileThenFolderDeletedAndMade",
        [](FilesAboveTheStore &run) {
            const QString place = dataFolderPlace();
            blockFile(place + QStringLiteral("/history.json"));
            run.dictate(QStringLiteral("Après"));
            ASSERT_TRUE(QTest::qWaitFor(
                [] {
                    Store::flush();
                    return store::SaveTrouble::shared().failing(
                        Store::supportDir() + QStringLiteral("/history.json"));
                },
                10000));
            ASSERT_TRUE(QDir(place).removeRecursively());
            makeFolderAgain(place);
        }},
};

void PrintTo(const QuitAfterRepair &c, std::ostream *os)
{
    *os << c.name;
}

class TakenUpAtTheQuit : public ::testing::TestWithParam<QuitAfterRepair> {
protected:
    // A retry far beyond the test: only the quit can write.
    void SetUp() override { store::SaveTrouble::shared().setRetryMs(600000); }
    const fakes::ManualClock clock_{QDateTime::currentDateTimeUtc()};
    fakes::FakeSecretStore secrets_;
};

// The user mends the folder and quits at once: the quit writes every file memory holds for it,
// session and meetings included, and names none as lost; the next start is signed in, with the
// meeting, both dictations and the statistics.
TEST_P(TakenUpAtTheQuit, EveryFileMemoryHoldsIsWrittenAndNoneNamedLost)
{
    {
        FilesAboveTheStore run(clock_, secrets_);
        ASSERT_NO_FATAL_FAILURE(GetParam().trouble(run));
        const test_support::LogLines logged("parlio.store");
        quitTheApplication();
        EXPECT_EQ(logged.lines().filter(QStringLiteral("fermeture")), QStringList());
    }
    platform::resets::undoAll();
    expectEveryFileAboveTheStoreKept(readBack(secrets_, clock_));
}

INSTANTIATE_TEST_SUITE_P(Repairs, TakenUpAtTheQuit, ::testing::ValuesIn(quitAfterRepairCases),
    [](const auto &info) { return std::string(info.param.name); });

// The folder is still refused at the quit (a file at its name): every file memory held for it
// is named as lost, the session and the meetings, which nothing changed since the deletion,
// with the others.
TEST_F(FilesAboveTheStoreTest, AFolderStillRefusedAtTheQuitHasEveryFileItHeldNamedLost)
{
    store::SaveTrouble::shared().setRetryMs(600000);
    FilesAboveTheStore run(clock_, secrets_);
    ASSERT_NO_FATAL_FAILURE(fileInTheDataFoldersPlaceThenDictate(run));
    Store::flush();
    const QString place = dataFolderPlace();

    const test_support::LogLines logged("parlio.store");
    quitTheApplication();
    QStringList lost = logged.lines().filter(QStringLiteral("fermeture"));
    lost.sort();
    QStringList named;
    for (const QString &path : FilesAboveTheStore::knownPaths()
            + QStringList{place + QStringLiteral("/history.json"), place + QStringLiteral("/stats.json")})
        named.append(QStringLiteral("Parlio : impossible d'écrire à la fermeture, perdu : ") + path);
    named.sort();
    EXPECT_EQ(lost, named);
}

// How a recording's write fails.
enum class Trouble {
    NoRoom, // the disk is full: the write stops partway
    Blocked, // the name cannot be written: the folder refuses it
};

void PrintTo(Trouble trouble, std::ostream *os)
{
    *os << (trouble == Trouble::NoRoom ? "no room" : "blocked");
}

// A disk that takes nothing beyond a few kilobytes: every larger write stops partway, as on
// a full disk, until room is made.
class SmallDisk {
public:
    SmallDisk()
    {
        ::getrlimit(RLIMIT_FSIZE, &before_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = before_;
        small.rlim_cur = 2048;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    ~SmallDisk() { roomMade(); }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    void roomMade()
    {
        if (done_)
            return;
        done_ = true;
        Store::flush();
        ::setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    rlimit before_{};
    void (*previous_)(int) = nullptr;
    bool done_ = false;
};

class RecordingKeptLikeItsText : public ::testing::TestWithParam<Trouble> {
protected:
    void SetUp() override { store::SaveTrouble::shared().setRetryMs(100); }
};

// The recording cannot be written: no row offers it, the notice says recordings wait in
// memory, and once the folder takes it again the retry writes it and the row offers it.
TEST_P(RecordingKeptLikeItsText, AFailedRecordingWaitsInMemoryAndIsWrittenByTheRetry)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const fakes::ManualClock clock(now);
    Store store(clock);
    const QString takePath = freshTake();
    ASSERT_FALSE(takePath.isEmpty());
    const QByteArray take = bytesOf(takePath);
    ASSERT_GT(take.size(), 4096) << "the take must not fit on the small disk";
    Dictation d = files_rig::dictationAt(QStringLiteral("Avec son enregistrement"), now);
    const QString recording = Store::audioDir() + u'/' + kept_audio::fileName(d.id);

    std::optional<SmallDisk> full;
    if (GetParam() == Trouble::NoRoom)
        full.emplace();
    else
        blockFile(recording);
    d.audio = Store::keepAudio(takePath, d.id);
    ASSERT_TRUE(d.audio) << "the recording was dropped";
    store.add(d);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return store::SaveTrouble::shared().notice().contains(QStringLiteral("enregistrements")); },
        5000))
        << store::SaveTrouble::shared().notice().toStdString();
    EXPECT_FALSE(store.audioFiles().contains(*d.audio)) << "the row offers a recording that is not on disk";

    // Room made, or the name freed: the next retry writes it from memory.
    if (full)
        full->roomMade();
    else
        unblockFile(recording);
    EXPECT_TRUE(QTest::qWaitFor([&] { return store.audioFiles().contains(*d.audio); }, 5000));
    EXPECT_EQ(bytesOf(platform::folders::knownPath(recording)), take);
    EXPECT_TRUE(store::SaveTrouble::shared().notice().isEmpty())
        << store::SaveTrouble::shared().notice().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Troubles, RecordingKeptLikeItsText, ::testing::Values(Trouble::NoRoom, Trouble::Blocked));

class RecordingKeptLikeItsTextAfterDeletion : public ::testing::Test {
protected:
    void SetUp() override { store::SaveTrouble::shared().setRetryMs(600000); }
};

// `rm -rf` of the data folder: the recordings that went with it are no longer offered once the
// folder is taken up; one that waited in memory is written into the new folder, and offered.
TEST_F(RecordingKeptLikeItsTextAfterDeletion, RowsOfferOnlyWhatTheNewFolderHolds)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const fakes::ManualClock clock(now);
    Store store(clock);
    const QString takePath = freshTake();
    ASSERT_FALSE(takePath.isEmpty());

    Dictation written = files_rig::dictationAt(QStringLiteral("Écrit"), now.addSecs(-60));
    written.audio = Store::keepAudio(takePath, written.id);
    store.add(written);
    Dictation waiting = files_rig::dictationAt(QStringLiteral("En attente"), now.addSecs(-30));
    const QString blocked = Store::audioDir() + u'/' + kept_audio::fileName(waiting.id);
    blockFile(blocked);
    waiting.audio = Store::keepAudio(takePath, waiting.id);
    store.add(waiting);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !store.audioFiles().contains(*waiting.audio); }, 5000));
    ASSERT_TRUE(store.audioFiles().contains(*written.audio));

    Store::flush();
    ASSERT_TRUE(QDir(dataFolderPlace()).removeRecursively());
    store.add(files_rig::dictationAt(QStringLiteral("Après"), now));

    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            Store::flush();
            return store.audioFiles() == QSet<QString>{*waiting.audio};
        },
        5000))
        << store.audioFiles().values().join(u' ').toStdString();
    EXPECT_EQ(bytesOf(dataFolderPlace() + QStringLiteral("/audio/") + *waiting.audio), bytesOf(takePath));
    EXPECT_FALSE(QFileInfo::exists(dataFolderPlace() + QStringLiteral("/audio/") + *written.audio));
}

} // namespace
