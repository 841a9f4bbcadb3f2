// Opening the statistics at start-up: first start, catch-up of newer records, the seed of
// today's translated count, and what happens to unreadable files.
#include "stats_test_support.h"

#include "store/stats_startup.h"

#include "support/printers.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

using namespace stats_test;

namespace {

// Every test works on stats.json inside the folder from test_support::tempHome(), with a fixed
// start time of 9 March 2024 at 18:00 in the calendar's zone, so the name a damaged file moves to
// is known in advance.
class StatsStartupTest : public ::testing::Test {
protected:
    QString folder = test_support::tempHome();
    QString path = folder + QStringLiteral("/stats.json");
    QDateTime now = at(2024, 3, 9, 18);

    // Every test opens through here, so setting path beforehand, as FailedWriteIsReported does,
    // redirects the whole load and write.
    StatsStartup open(const QList<Dictation> &history, bool historyUnreadable = false)
    {
        return loadStatsAtStartup(path, history, historyUnreadable, now);
    }

    // The set-aside name is the fixed prefix plus now in whole seconds since the epoch, which lets
    // a test occupy it before the start.
    QString asideName() const
    {
        return folder + QStringLiteral("/stats-illisible-") + QString::number(now.toSecsSinceEpoch())
            + QStringLiteral(".json");
    }

    // A file in a layout save() would never produce, to see whether it was rewritten.
    void writeHandMade(const Stats &stats)
    {
        QByteArray bytes = stats.toFileBytes();
        // Only whitespace is added, so the file must still read as whole; replace() changes every
        // match of this pattern.
        bytes.replace(",\"version\"", ",\n  \"version\"");
        writeAll(path, bytes);
    }
};

TEST_F(StatsStartupTest, FirstStartWithEmptyHistoryWritesAnEmptyFile)
{
    const StatsStartup s = open({});
    EXPECT_TRUE(s.counted);
    EXPECT_TRUE(s.statsSaved);
    // Even an empty file carries version 1; the version-0 case below shows that a file without a
    // version this program writes is treated as unreadable.
    EXPECT_EQ(readAll(path), QByteArray(R"({"days":{},"version":1})"));
}

TEST_F(StatsStartupTest, MissingFileIsRebuiltFromTheHistory)
{
    Dictation failed = dictation(at(2024, 3, 9, 9), 10);
    failed.status = QStringLiteral("failed");
    const QList<Dictation> history{
        dictation(at(2024, 3, 9, 11), 4), failed, dictation(at(2024, 3, 8, 11), 2)};
    // The failed record stays out of the totals: 4 + 2 gives 6 words, and its 10 words are left
    // out, as in Stats::fromItems.
    const StatsStartup s = open(history);
    EXPECT_TRUE(s.counted);
    EXPECT_EQ(s.stats, Stats::fromItems(history));
    EXPECT_EQ(s.stats.all.words, 6);
    EXPECT_EQ(Stats::load(path), s.stats);
}

class StatsStartupUnreadable : public StatsStartupTest,
                               public ::testing::WithParamInterface<const char *> { };

TEST_P(StatsStartupUnreadable, FileIsMovedAsideAndRebuilt)
{
    writeAll(path, GetParam());
    const QList<Dictation> history{dictation(at(2024, 3, 9, 11), 4)};
    const StatsStartup s = open(history);
    EXPECT_TRUE(s.counted);
    EXPECT_TRUE(s.statsSaved);
    EXPECT_EQ(readAll(asideName()), QByteArray(GetParam()));
    EXPECT_EQ(Stats::load(path), Stats::fromItems(history));
}

// There are three unreadable shapes: text that is not JSON, a version below one, and a day whose
// applications and hours are empty while its total is not.
INSTANTIATE_TEST_SUITE_P(Cases, StatsStartupUnreadable,
    ::testing::Values("not json", R"({"days":{},"version":0})",
        R"({"days":{"2024-03-01":{"apps":{},"hours":{},)"
        R"("total":{"n":1,"s":1,"ts":1,"w":1}}},"version":1})"));

TEST_F(StatsStartupTest, UnreadableFileThatCannotBeMovedIsLeftAlone)
{
    // The place it would move to is taken, so the move fails: overwriting the file would
    // lose every day it holds beyond the history's two hours.
    writeAll(path, "damaged but precious");
    QDir().mkpath(asideName());
    const StatsStartup s = open({dictation(at(2024, 3, 9, 11), 4)});
    EXPECT_FALSE(s.counted) << "nothing may write the file during this run";
    EXPECT_FALSE(s.statsSaved);
    EXPECT_TRUE(s.stats.days.isEmpty());
    EXPECT_EQ(readAll(path), QByteArray("damaged but precious"));
}

TEST_F(StatsStartupTest, UnreadableHistoryAndFileTouchNothing)
{
    writeAll(path, "damaged");
    // The last argument says the history itself could not be read; with a damaged file as well
    // there is nothing to rebuild from, so the file is neither moved nor rewritten.
    const StatsStartup s = open({dictation(at(2024, 3, 9, 11), 4)}, true);
    EXPECT_FALSE(s.counted);
    EXPECT_FALSE(s.statsSaved);
    EXPECT_TRUE(s.stats.days.isEmpty());
    EXPECT_EQ(readAll(path), QByteArray("damaged"));
    EXPECT_FALSE(QFileInfo::exists(asideName()));
}

TEST_F(StatsStartupTest, UnreadableHistoryWithAGoodFileStillLoadsIt)
{
    Stats stats = Stats::fromItems({dictation(at(2024, 3, 1, 11), 4)});
    writeHandMade(stats);
    // With an unreadable history but a readable file, the file is taken as it is and counted stays
    // true.
    const StatsStartup s = open({}, true);
    EXPECT_TRUE(s.counted);
    EXPECT_EQ(s.stats, stats);
}

TEST_F(StatsStartupTest, OnlyRecordsNewerThanLastAreCountedAgain)
{
    const Dictation counted = dictation(at(2024, 3, 9, 10), 4);
    Stats stats = Stats::fromItems({counted});
    writeHandMade(stats);

    Dictation atMargin = dictation(at(2024, 3, 9, 10), 100);
    atMargin.date = counted.date.addMSecs(1); // at the 1 ms margin: already counted
    Dictation tenSeconds = dictation(at(2024, 3, 9, 10, 0, 10), 7);
    Dictation failedLater = dictation(at(2024, 3, 9, 11), 50);
    failedLater.status = QStringLiteral("failed");
    const StatsStartup s = open({failedLater, tenSeconds, atMargin, counted});

    // counted is already on file, atMargin falls inside the 1 ms margin and failedLater is left
    // out by its status, so only tenSeconds is added: 4 + 7 = 11 words over 2 dictations, and last
    // moves to its date.
    EXPECT_EQ(s.stats.all.words, 11);
    EXPECT_EQ(s.stats.all.count, 2);
    EXPECT_EQ(*s.stats.last, tenSeconds.date);
    EXPECT_TRUE(s.statsSaved);
    EXPECT_EQ(Stats::load(path), s.stats);

    // A second start with the same history counts nothing more and writes nothing.
    writeHandMade(s.stats);
    const QByteArray before = readAll(path);
    const StatsStartup again = open({failedLater, tenSeconds, atMargin, counted});
    EXPECT_EQ(again.stats, s.stats);
    // statsSaved is true even though the unchanged bytes show that no write took place.
    EXPECT_TRUE(again.statsSaved);
    EXPECT_EQ(readAll(path), before);
}

TEST_F(StatsStartupTest, AFailedNewerRecordAloneCausesNoWrite)
{
    writeHandMade(Stats::fromItems({dictation(at(2024, 3, 9, 10), 4)}));
    const QByteArray before = readAll(path);
    Dictation failed = dictation(at(2024, 3, 9, 11), 5);
    failed.status = QStringLiteral("dismissed");
    // A dismissed record newer than last adds nothing, so the hand-made bytes are left as they
    // were.
    const StatsStartup s = open({failed});
    EXPECT_TRUE(s.statsSaved);
    EXPECT_EQ(readAll(path), before);
}

TEST_F(StatsStartupTest, FileWithoutLastLearnsTheNewestDateWithoutCounting)
{
    Stats stats = Stats::fromItems({dictation(at(2024, 3, 1, 10), 4)});
    // With last removed, the file's days are kept, and the history's records are taken as counted
    // already: words stay at 4 and last becomes history[0], the newest.
    stats.last.reset();
    writeHandMade(stats);
    const QList<Dictation> history{dictation(at(2024, 3, 9, 12), 5), dictation(at(2024, 3, 9, 9), 6)};
    const StatsStartup s = open(history);
    EXPECT_EQ(s.stats.all.words, 4);
    EXPECT_EQ(*s.stats.last, history[0].date);
    EXPECT_EQ(Stats::load(path), s.stats);
}

// The very first start writes a file that has counted nothing; a run killed during its first
// dictations leaves them in the history only. They are all counted at the next start.
TEST_F(StatsStartupTest, AFileThatCountedNothingCountsTheWholeHistory)
{
    ASSERT_TRUE(open({}).statsSaved);
    const QList<Dictation> history{dictation(at(2024, 3, 9, 12), 5), dictation(at(2024, 3, 9, 9), 6)};
    // Unlike the file above, this one holds no day, and then the whole history is counted: 5 + 6 =
    // 11 words over 2 dictations.
    const StatsStartup s = open(history);
    EXPECT_EQ(s.stats.all.count, 2);
    EXPECT_EQ(s.stats.all.words, 11);
    EXPECT_EQ(*s.stats.last, history[0].date);
    EXPECT_EQ(Stats::load(path), s.stats);
    // Counted once: a further start adds nothing.
    EXPECT_EQ(open(history).stats.all.count, 2);
}

TEST_F(StatsStartupTest, TodaysTranslatedCountIsSeededOnce)
{
    Dictation t1 = dictation(at(2024, 3, 9, 9), 2);
    Dictation t2 = dictation(at(2024, 3, 9, 10), 2);
    Dictation yesterday = dictation(at(2024, 3, 8, 10), 2);
    t1.translated = t2.translated = yesterday.translated = QStringLiteral("en");
    Stats stats = Stats::fromItems({t1, t2, yesterday});
    // With today's translated count reset, the start seeds it from today's translated records in
    // the history, t1 and t2, giving 2; yesterday's record is not counted for today.
    stats.days[QDate(2024, 3, 9)].translated.reset();
    writeHandMade(stats);

    const StatsStartup s = open({t2, t1, yesterday});
    EXPECT_EQ(s.stats.translated(now), 2);
    EXPECT_EQ(Stats::load(path)->translated(now), 2);

    // An explicit 0 is a known value: it is kept rather than seeded again, and the file is not
    // rewritten.
    stats.days[QDate(2024, 3, 9)].translated = 0;
    writeHandMade(stats);
    const QByteArray before = readAll(path);
    const StatsStartup kept = open({t2, t1, yesterday});
    EXPECT_EQ(kept.stats.translated(now), 0);
    EXPECT_EQ(readAll(path), before);
}

TEST_F(StatsStartupTest, ANewerTranslatedRecordIsCountedNotSeeded)
{
    Dictation old = dictation(at(2024, 3, 9, 9), 2);
    Stats stats = Stats::fromItems({old});
    writeHandMade(stats);
    Dictation newer = dictation(at(2024, 3, 9, 10), 2);
    newer.translated = QStringLiteral("de");
    // newer comes after last, so it is counted as a new dictation and adds 1 to today's translated
    // count; old is already on file and was never translated.
    const StatsStartup s = open({newer, old});
    EXPECT_EQ(s.stats.translated(now), 1);
}

TEST_F(StatsStartupTest, FailedWriteIsReported)
{
    // Writing into a folder that does not exist fails, while the counting in memory still gives 4
    // words.
    path = folder + QStringLiteral("/missing/stats.json");
    const StatsStartup s = open({dictation(at(2024, 3, 9, 11), 4)});
    EXPECT_TRUE(s.counted);
    EXPECT_FALSE(s.statsSaved);
    EXPECT_EQ(s.stats.all.words, 4);
}

} // namespace
