// A program adding dictations is killed (SIGKILL) at random moments, fifty times in a row on
// the same folder: the files always open as they are, and nothing that was reported
// written is missing.
#include "history_test_support.h"

#include "store/history_file.h"
#include "store/stats.h"
#include "store/store.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace history_test;

constexpr int kills = 50;
constexpr int longestRunMs = 300;

struct HelperRun {
    qsizetype openedWith = -1; // records the program found at its start
    qsizetype written = 0; // records it reported on disk
};

// Starts the program, lets it run `ms`, kills it and reads what it said.
HelperRun runAndKill(const QString &folder, int ms)
{
    QProcess helper;
    helper.start(QStringLiteral(PARLIO_STORE_CRASH_HELPER), {folder});
    EXPECT_TRUE(helper.waitForStarted());
    QDeadlineTimer until(ms);
    while (!until.hasExpired() && helper.state() == QProcess::Running)
        helper.waitForReadyRead(static_cast<int>(std::max<qint64>(1, until.remainingTime())));
    helper.kill();
    helper.waitForFinished();
    EXPECT_EQ(helper.exitStatus(), QProcess::CrashExit)
        << "the program stopped by itself: " << helper.readAllStandardError().toStdString();

    HelperRun run;
    const QList<QByteArray> lines = helper.readAllStandardOutput().split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() != 2)
            continue;
        if (words[0] == "ready")
            run.openedWith = words[1].toLongLong();
        else if (words[0] == "written")
            run.written = words[1].toLongLong();
    }
    return run;
}

TEST(StoreCrash, KilledAtRandomMomentsTheFilesAlwaysOpenAndKeepWhatWasWritten)
{
    const QString folder = Store::supportDir();
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> moment(0, longestRunMs);

    qsizetype written = 0;
    for (int kill = 0; kill < kills; ++kill) {
        SCOPED_TRACE(testing::Message() << "kill " << kill);
        const HelperRun run = runAndKill(folder, moment(random));
        if (run.openedWith >= 0) {
            ASSERT_GE(run.openedWith, written) << "the next start lost written dictations";
        }
        written = std::max(written, run.written);

        const QString historyPath = folder + QStringLiteral("/history.json");
        if (!QFile::exists(historyPath)) {
            ASSERT_EQ(written, 0);
            continue;
        }
        const std::optional<QList<Dictation>> records = history_file::decode(readFile(historyPath));
        ASSERT_TRUE(records) << "history.json does not decode";
        ASSERT_GE(records->size(), written);
        // Whole snapshots only: the newest first, none missing in between.
        for (qsizetype i = 0; i < records->size(); ++i) {
            const Dictation &d = records->at(i);
            ASSERT_EQ(d.text, QString::number(records->size() - 1 - i));
            ASSERT_TRUE(d.audio);
            EXPECT_EQ(readFile(Store::audioDir() + u'/' + *d.audio), "prise " + d.text.toUtf8())
                << "a recording named in the history is on disk, whole";
        }
        const std::optional<Stats> stats = Stats::load(folder + QStringLiteral("/stats.json"));
        ASSERT_TRUE(stats) << "stats.json does not load";
        EXPECT_GE(stats->all.count, written);
        ASSERT_TRUE(entriesStartingWith(QStringLiteral("history-illisible-")).isEmpty());
        ASSERT_TRUE(entriesStartingWith(QStringLiteral("stats-illisible-")).isEmpty());
    }
    EXPECT_GT(written, 0) << "the runs were too short to write anything";
}

} // namespace
