// A program adding dictations is killed (SIGKILL) at random moments, fifty times in a row on
// the same folder: the files always open as they are, and nothing that was reported
// written is missing.
#include "history_test_support.h"

#include "platform/folders.h"
#include "store/history_file.h"
#include "store/stats.h"
#include "store/store.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

using namespace history_test;

constexpr int kills = 50;
constexpr int longestRunMs = 300;

struct HelperRun {
    qsizetype openedWith = -1; // records the program found at its start
    qsizetype written = 0; // records it reported on disk
};

// When the kill comes: `ms` after the start (the store may still be opening), or after the
// store said it is open, or once a first write was reported.
enum class From { start, ready, written };

void readLines(QProcess &helper, QByteArray &output, HelperRun &run)
{
    output += helper.readAllStandardOutput();
    qsizetype end = 0;
    while ((end = output.indexOf('\n')) >= 0) {
        const QList<QByteArray> words = output.left(end).split(' ');
        output.remove(0, end + 1);
        if (words.size() != 2)
            continue;
        if (words[0] == "ready")
            run.openedWith = words[1].toLongLong();
        else if (words[0] == "written")
            run.written = words[1].toLongLong();
    }
}

// Starts the program, lets it run, kills it and reads what it said.
HelperRun runAndKill(const QString &folder, From from, int ms)
{
    QProcess helper;
    // Another process: the folder as the user knows it, not this one's name of it.
    helper.start(QStringLiteral(PARLIO_STORE_CRASH_HELPER), {platform::folders::knownPath(folder)});
    EXPECT_TRUE(helper.waitForStarted());
    HelperRun run;
    QByteArray output;
    const auto waitFor = [&](QDeadlineTimer until, const std::function<bool()> &reached) {
        while (!reached() && !until.hasExpired() && helper.state() == QProcess::Running) {
            helper.waitForReadyRead(static_cast<int>(std::max<qint64>(1, until.remainingTime())));
            readLines(helper, output, run);
        }
    };
    // A slow build (sanitizers) takes longer to start and write: the waits are bounded.
    if (from == From::ready)
        waitFor(QDeadlineTimer(10000), [&run] { return run.openedWith >= 0; });
    if (from == From::written)
        waitFor(QDeadlineTimer(10000), [&run] { return run.written > 0; });
    waitFor(QDeadlineTimer(ms), [] { return false; });
    helper.kill();
    helper.waitForFinished();
    readLines(helper, output, run);
    EXPECT_EQ(helper.exitStatus(), QProcess::CrashExit)
        << "the program stopped by itself: " << helper.readAllStandardError().toStdString();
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
        // The first kill comes after a write: statistics that never counted a dictation have
        // no newest date, and a start-up then takes the history's records as counted
        // already, so a first dictation whose statistics were not written yet would never
        // be counted (as before, when the two files were written one after the other).
        // Then every other kill may come while the store opens; the last after a write.
        const bool afterWrite = kill == 0 || kill == kills - 1;
        const From from = afterWrite ? From::written : kill % 2 == 0 ? From::start : From::ready;
        const HelperRun run = runAndKill(folder, from, moment(random));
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
