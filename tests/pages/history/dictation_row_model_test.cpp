// One row's actions and passing states: copy and its check mark, delete, play, recover.
#include "history_test_support.h"

#include "pages/dictation_row_model.h"
#include "pages/history_model.h"
#include "pages/home_figures.h"
#include "pages/notebook_entries.h"
#include "pages/player.h"
#include "pages/recovery_transcriber.h"
#include "platform/folders.h"
#include "store/kept_audio.h"
#include "store/save_trouble.h"
#include "store/snippet.h"
#include "store/store.h"

#include "fakes/fake_recovery_transcriber.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

using historyTest::record;

namespace {

// Tests DictationRowModel, a row bound to a Store with setStore and then to one record with
// setDictationId. The fixture's store holds a done record and a failed one, both with kept audio.
// The tests cover copying to the clipboard and the timed check mark, deletion stopping playback,
// one playing row at a time, recordings that vanished from disk, pages that recheck kept
// recordings when they are shown, and recovery through whatever RecoveryTranscriber is installed.
class DictationRowModelTest : public testing::Test {
protected:
    // The failed record is newer (−60 s against −120 s) and listed first; the recovery test relies
    // on it being items().first(). Both audio names are in the kept set, so both rows can play.
    DictationRowModelTest()
    {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        done = record(QStringLiteral("Texte à copier"), now.addSecs(-120));
        done.audio = QStringLiteral("done.m4a");
        failed = historyTest::failedRecord(now.addSecs(-60), QStringLiteral("failed.m4a"));
        store = std::make_unique<Store>(QList<Dictation>{failed, done},
            QSet<QString>{QStringLiteral("done.m4a"), QStringLiteral("failed.m4a")});
    }

    // The row finds its record by the id's text in the fixture's store, which outlives every row a
    // test body makes.
    std::unique_ptr<DictationRowModel> rowFor(const Dictation &d)
    {
        auto row = std::make_unique<DictationRowModel>();
        row->setStore(store.get());
        row->setDictationId(uuidText(d.id));
        return row;
    }

    Dictation done, failed;
    std::unique_ptr<Store> store;
};

TEST_F(DictationRowModelTest, FindsItsRecord)
{
    auto row = rowFor(done);
    EXPECT_TRUE(row->found());
    EXPECT_EQ(row->text(), done.text);
    EXPECT_TRUE(row->canCopy());
    EXPECT_TRUE(row->canPlay());
    EXPECT_FALSE(row->canRecover());

    // A record never added to the store gives a row that is not found and offers nothing to copy.
    auto gone = rowFor(record(QStringLiteral("ailleurs"), QDateTime::currentDateTimeUtc()));
    EXPECT_FALSE(gone->found());
    EXPECT_FALSE(gone->canCopy());
}

TEST_F(DictationRowModelTest, CopyPutsTheTextOnTheClipboardAndShowsTheMarkForAWhile)
{
    auto row = rowFor(done);
    QSignalSpy copied(row.get(), &DictationRowModel::copiedChanged);

    row->copy();

    EXPECT_EQ(QGuiApplication::clipboard()->text(), done.text);
    EXPECT_TRUE(row->copied());
    // The mark clears on a timer, so the test waits for the change signal rather than reading
    // copied() again at once.
    ASSERT_TRUE(copied.wait(2000));
    EXPECT_FALSE(row->copied());
}

TEST_F(DictationRowModelTest, TheEarliestScheduledEndClearsTheMark)
{
    // The second copy schedules its end a minute away: only the first copy's end can clear the
    // mark within the wait, whatever the machine's load does to the timers.
    DictationRowModel::setCopiedDelayForTesting(std::chrono::milliseconds(150));
    auto row = rowFor(done);
    row->copy();
    DictationRowModel::setCopiedDelayForTesting(std::chrono::minutes(1));
    row->copy();
    // The setter is static, so the delay set last is the one later copies in this process use.
    DictationRowModel::setCopiedDelayForTesting(std::chrono::milliseconds(1200));
    EXPECT_TRUE(row->copied());
    QSignalSpy copied(row.get(), &DictationRowModel::copiedChanged);
    // Ten seconds leaves ample margin past the 150 ms end and stays far short of the minute one.
    ASSERT_TRUE(copied.wait(10000));
    EXPECT_FALSE(row->copied());
}

TEST_F(DictationRowModelTest, FailedRecordsCannotBeCopied)
{
    // A known text on the clipboard shows that copy left it untouched.
    QGuiApplication::clipboard()->setText(QStringLiteral("avant"));
    auto row = rowFor(failed);
    EXPECT_FALSE(row->canCopy());
    row->copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("avant"));
    EXPECT_FALSE(row->copied());
}

TEST_F(DictationRowModelTest, DeleteRemovesTheRecordAndStopsItsPlayback)
{
    auto row = rowFor(done);
    // Playback starts first so the test can see remove stop it.
    row->togglePlay();
    ASSERT_TRUE(row->playing());

    row->remove();

    // One of the two records remains, and its kept recording name leaves the store's set.
    EXPECT_EQ(store->items().size(), 1);
    EXPECT_FALSE(store->audioFiles().contains(QStringLiteral("done.m4a")));
    EXPECT_EQ(Player::shared().playing(), std::nullopt);
    EXPECT_FALSE(row->found());
}

TEST_F(DictationRowModelTest, OnlyThePlayingRowShowsStop)
{
    auto first = rowFor(done);
    auto second = rowFor(failed);

    first->togglePlay();
    EXPECT_TRUE(first->playing());
    EXPECT_FALSE(second->playing());

    second->togglePlay();
    EXPECT_FALSE(first->playing());
    EXPECT_TRUE(second->playing());

    // The fake player finishing its current recording must turn off the second row's playing state
    // too.
    fakes::FakeRecordingPlayer::finishCurrent(historyTest::recordings());
    EXPECT_FALSE(second->playing());
}

// The recording a row offered is gone from the disk (deleted with its folder, or by hand): the
// press that finds it missing leaves no button that plays silence, on this row or any other.
TEST(DictationRowRecordingKeptLikeItsText, ARecordingNotOnDiskIsNoLongerOffered)
{
    Store store;
    // The audio folder must exist before keepAudio writes into it.
    QDir().mkpath(Store::audioDir());
    const QDateTime now = QDateTime::currentDateTimeUtc();
    Dictation first = record(QStringLiteral("Premier"), now.addSecs(-60));
    Dictation second = record(QStringLiteral("Second"), now);
    for (Dictation *d : {&first, &second}) {
        // The same take file is written afresh for each record before keepAudio is given it.
        const QString take = QDir::homePath() + QStringLiteral("/parlio.m4a");
        QFile file(take);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("prise");
        file.close();
        d->audio = Store::keepAudio(take, d->id);
        ASSERT_TRUE(d->audio);
        store.add(*d);
    }
    // Writes what the store holds, so both recordings are on disk before the rows are asked
    // whether they can play.
    Store::flush();
    DictationRowModel row;
    row.setStore(&store);
    row.setDictationId(uuidText(first.id));
    DictationRowModel other;
    other.setStore(&store);
    other.setDictationId(uuidText(second.id));
    ASSERT_TRUE(row.canPlay());
    ASSERT_TRUE(other.canPlay());

    // Both go with the folder; the player cannot open what is not there.
    ASSERT_TRUE(QDir(Store::audioDir()).removeRecursively());
    // The fake recordings are told these paths cannot be read, as a real player would find them.
    for (const Dictation &d : {first, second})
        historyTest::recordings().unreadable.insert(Store::keptAudioPath(*d.audio));
    // Only the first row is pressed; the check on `other` shows the discovery reaches the other
    // row as well.
    row.togglePlay();

    EXPECT_FALSE(row.playing());
    EXPECT_FALSE(row.canPlay());
    EXPECT_FALSE(other.canPlay());
}

// A page of dictation rows, made for `store` as the hub makes it when the page is shown.
struct PageWithRows {
    const char *name;
    std::function<std::unique_ptr<QObject>(Store &)> show;
};

void PrintTo(const PageWithRows &page, std::ostream *os)
{
    *os << page.name;
}

// Makes a factory that builds the page's model and binds it to the store, returned as a plain
// QObject so the three page types fit one parameter.
template <typename Model> PageWithRows pageOf(const char *name)
{
    return {name, [](Store &store) {
                auto model = std::make_unique<Model>();
                model->setStore(&store);
                return std::unique_ptr<QObject>(std::move(model));
            }};
}

class PageShownRecordingKeptLikeItsText : public ::testing::TestWithParam<PageWithRows> {
protected:
    // Save retries set ten minutes apart, so during the test a failed write is not tried again by
    // the timer alone.
    void SetUp() override { store::SaveTrouble::shared().setRetryMs(600000); }
};

// The data folder deleted by hand (`rm -rf`) and nothing written since: the page shown then
// offers no play button for the recordings that went with the folder, and one for the recording
// that waited in memory as soon as it is written into the folder made again at its name.
TEST_P(PageShownRecordingKeptLikeItsText, NoPlayButtonForARecordingThatWentWithItsFolder)
{
    Store store;
    const QString take = QDir::homePath() + QStringLiteral("/parlio.m4a");
    QFile file(take);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("prise");
    file.close();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    Dictation gone = record(QStringLiteral("Parti avec le dossier"), now.addSecs(-60));
    gone.audio = Store::keepAudio(take, gone.id);
    ASSERT_TRUE(gone.audio);
    store.add(gone);
    // A folder at its name: the write fails (whatever the user's rights), and it waits in memory.
    Dictation waiting = record(QStringLiteral("En attente"), now.addSecs(-30));
    ASSERT_TRUE(QDir().mkpath(Store::audioDir() + u'/' + kept_audio::fileName(waiting.id)));
    waiting.audio = Store::keepAudio(take, waiting.id);
    ASSERT_TRUE(waiting.audio);
    store.add(waiting);
    DictationRowModel goneRow;
    goneRow.setStore(&store);
    goneRow.setDictationId(uuidText(gone.id));
    DictationRowModel waitingRow;
    waitingRow.setStore(&store);
    waitingRow.setDictationId(uuidText(waiting.id));
    // Flushes until the first recording is on disk and the second is held back by the directory at
    // its name.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        Store::flush();
        return goneRow.canPlay() && !waitingRow.canPlay();
    }));

    // Removes the whole support folder, audio included, with nothing in the store noticing.
    ASSERT_TRUE(QDir(platform::folders::supportPath()).removeRecursively());
    // Showing the page is the only event between the deletion and the checks below.
    const std::unique_ptr<QObject> page = GetParam().show(store);

    EXPECT_FALSE(goneRow.canPlay()) << "a play button that would play nothing";
    // Flushes repeatedly, for up to five seconds, until the recording held in memory has been
    // written into the recreated folder.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            Store::flush();
            return waitingRow.canPlay();
        },
        5000));
    // The written file sits at its usual name under the support folder's audio directory.
    EXPECT_TRUE(QFileInfo::exists(
        platform::folders::supportPath() + QStringLiteral("/audio/") + kept_audio::fileName(waiting.id)));
    EXPECT_FALSE(goneRow.canPlay());
}

INSTANTIATE_TEST_SUITE_P(Pages, PageShownRecordingKeptLikeItsText,
    ::testing::Values(pageOf<HistoryModel>("history"), pageOf<pages::HomeFigures>("home"),
        pageOf<notebook::NotebookEntries>("notebook")));

TEST_F(DictationRowModelTest, FailedRecoveryOffersToTryAgain)
{
    auto row = rowFor(failed);
    EXPECT_EQ(row->recoverLabel(), QStringLiteral("Récupérer"));
    EXPECT_EQ(row->message(), QStringLiteral("Le service n'a pas répondu."));
    EXPECT_TRUE(row->canRecover());

    // No transcription chain is installed: the attempt fails.
    QSignalSpy recovery(row.get(), &DictationRowModel::recoveryChanged);
    row->recover();
    // Recovery may already have signalled both its start and its end before returning; otherwise
    // the test waits for the signal.
    ASSERT_TRUE(recovery.count() >= 2 || recovery.wait(2000));
    EXPECT_FALSE(row->recovering());
    EXPECT_TRUE(row->recoverFailed());
    EXPECT_EQ(row->recoverLabel(), QStringLiteral("Réessayer"));
    EXPECT_EQ(row->message(), QStringLiteral("Récupération impossible pour l'instant."));
    // items().first() is the failed record, whose status the failed attempt leaves as it was.
    EXPECT_EQ(store->items().first().status, QStringLiteral("failed"));
}

TEST_F(DictationRowModelTest, SuccessfulRecoveryTurnsTheRowIntoANormalOne)
{
    auto chain = std::make_unique<fakes::FakeRecoveryTranscriber>();
    auto log = chain->log();
    log->polished = QStringLiteral("Texte retrouvé.");
    bool busyMeanwhile = false;
    DictationRowModel *watched = nullptr;
    // Runs while the fake transcribes, so it records whether the row showed itself busy at that
    // moment.
    log->duringTranscription = [&] { busyMeanwhile = watched && watched->recovering(); };
    RecoveryTranscriber::install(std::move(chain));
    auto row = rowFor(failed);
    // Set only now, because the row did not exist yet when the callback was written.
    watched = row.get();

    row->recover();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !row->recovering(); }, 2000));

    EXPECT_TRUE(busyMeanwhile);
    EXPECT_FALSE(row->recoverFailed());
    EXPECT_FALSE(row->failed());
    EXPECT_EQ(row->text(), QStringLiteral("Texte retrouvé."));
    EXPECT_TRUE(row->canCopy());
    // "Texte retrouvé." counts as two words.
    EXPECT_EQ(row->words(), QStringLiteral("2 mots"));
    // A successful recovery also puts the recovered text on the clipboard.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Texte retrouvé."));
}

} // namespace
