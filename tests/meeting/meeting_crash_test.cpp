// A program saving meetings is killed (SIGKILL) at random moments, thirty times in a row on
// the same folder: the file always reads whole, and nothing reported written is missing.
#include "meeting_test_support.h"

#include "meeting/meeting_json.h"
#include "meeting/meeting_store.h"
#include "platform/folders.h"
#include "store/store.h"
#include "support/folder_snapshot.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace meeting_test;

constexpr int kills = 30;

struct HelperRun {
    qsizetype openedWith = -1;
    qsizetype written = 0;
};

void readLines(QProcess &helper, QByteArray &output, HelperRun &run)
{
    output += helper.readAllStandardOutput();
    qsizetype end = 0;
    while ((end = output.indexOf('\n')) >= 0) {
        const QList<QByteArray> words = output.left(end).split(' ');
        output.remove(0, end + 1);
        if (words.size() == 2 && words[0] == "ready")
            run.openedWith = words[1].toLongLong();
        else if (words.size() == 2 && words[0] == "written")
            run.written = words[1].toLongLong();
    }
}

// Lets the program run `ms` after it said it was open (or, with `afterWrite`, after it
// reported a first write), then kills it.
HelperRun runAndKill(const QString &folder, int ms, bool afterWrite)
{
    QProcess helper;
    // Another process: the folder as the user knows it, not this one's name of it.
    helper.start(QStringLiteral(PARLIO_MEETING_CRASH_HELPER), {platform::folders::knownPath(folder)});
    EXPECT_TRUE(helper.waitForStarted());
    HelperRun run;
    QByteArray output;
    QDeadlineTimer opening(10000);
    while ((run.openedWith < 0 || (afterWrite && run.written == 0)) && !opening.hasExpired()
        && helper.state() == QProcess::Running) {
        helper.waitForReadyRead(static_cast<int>(std::max<qint64>(1, opening.remainingTime())));
        readLines(helper, output, run);
    }
    QDeadlineTimer running(ms);
    while (!running.hasExpired() && helper.state() == QProcess::Running) {
        helper.waitForReadyRead(static_cast<int>(std::max<qint64>(1, running.remainingTime())));
        readLines(helper, output, run);
    }
    helper.kill();
    helper.waitForFinished();
    readLines(helper, output, run);
    EXPECT_EQ(helper.exitStatus(), QProcess::CrashExit)
        << "the program stopped by itself: " << helper.readAllStandardError().toStdString();
    return run;
}

qsizetype decodedCount(const QString &folder)
{
    return meeting_json::decodeFile(readFile(folder + QStringLiteral("/meetings.json"))).meetings.size();
}

TEST(MeetingStoreCrash, KilledAtRandomMomentsTheFileAlwaysReadsWhole)
{
    const QString folder = Store::supportDir();
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> moment(0, 200);

    qsizetype written = 0;
    for (int kill = 0; kill < kills; ++kill) {
        SCOPED_TRACE(testing::Message() << "kill " << kill);
        // The first and last kills come after a write, however slow the machine: the runs in
        // between end at any moment once the store is open.
        const HelperRun run = runAndKill(folder, moment(random), kill == 0 || kill == kills - 1);
        if (run.openedWith >= 0) {
            ASSERT_GE(run.openedWith, written) << "the next start lost written meetings";
        }
        written = std::max(written, run.written);
        const QString path = folder + QStringLiteral("/meetings.json");
        if (!QFile::exists(path)) {
            ASSERT_EQ(written, 0);
            continue;
        }
        const meeting_json::Decoded decoded = meeting_json::decodeFile(readFile(path));
        ASSERT_FALSE(decoded.damaged) << "meetings.json does not read whole";
        ASSERT_GE(decoded.meetings.size(), written);
        // Whole snapshots only: newest first, none missing in between.
        for (qsizetype i = 0; i < decoded.meetings.size(); ++i)
            ASSERT_EQ(decoded.meetings[i].title, QString::number(decoded.meetings.size() - 1 - i));
        ASSERT_TRUE(supportEntries(QStringLiteral("meetings-illisible-")).isEmpty());
    }
    EXPECT_GT(written, 0) << "the runs were too short to write anything";

    // A kill inside a write leaves its temporary beside the file; a start once it is old enough
    // not to be another process's write under way removes it.
    for (const QString &left : supportEntries(QStringLiteral("meetings.json.")))
        test_support::ageEntry(folder + u'/' + left, 3600);
    const MeetingStore next;
    EXPECT_EQ(next.items().size(), decodedCount(folder));
    EXPECT_TRUE(supportEntries(QStringLiteral("meetings.json.")).isEmpty())
        << supportEntries(QStringLiteral("meetings.json.")).join(u' ').toStdString();
}

} // namespace
