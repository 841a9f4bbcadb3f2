// A program holding a live transcript's or an end-of-meeting run's folder is killed: the next
// launch removes what it left, and leaves the folders of programs still running.
#include "meeting/launch_tidy.h"
#include "meeting/meeting_scratch.h"
#include "platform/folders.h"

#include "support/folder_snapshot.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A running holder and the folder it holds.
struct Holder {
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    QString folder;
};

Holder startHolder(const QString &scratch, const char *kind)
{
    Holder holder;
    holder.process->start(QStringLiteral(PARLIO_SCRATCH_HOLDER), {scratch, QString::fromLatin1(kind)});
    EXPECT_TRUE(holder.process->waitForStarted());
    while (!holder.process->canReadLine() && holder.process->state() == QProcess::Running)
        holder.process->waitForReadyRead(10000);
    holder.folder = QString::fromLocal8Bit(holder.process->readLine()).trimmed();
    EXPECT_FALSE(holder.folder.isEmpty()) << holder.process->readAllStandardError().toStdString();
    return holder;
}

void killHolder(Holder &holder)
{
    holder.process->kill();
    holder.process->waitForFinished();
}

TEST(ScratchSweep, AtLaunchAKilledRunsFoldersGoAndARunningOnesStay)
{
    const QString scratch = platform::folders::privateTempDir();
    ASSERT_FALSE(scratch.isEmpty());
    Holder killedLive = startHolder(scratch, "live");
    Holder killedGaps = startHolder(scratch, "gap");
    Holder runningLive = startHolder(scratch, "live");
    Holder runningGaps = startHolder(scratch, "gap");
    ASSERT_TRUE(killedLive.folder.startsWith(scratch + QStringLiteral("/parlio-direct-")));
    ASSERT_TRUE(killedGaps.folder.startsWith(scratch + QStringLiteral("/parlio-trous/trous-")));
    killHolder(killedLive);
    killHolder(killedGaps);
    ASSERT_TRUE(QFile::exists(killedLive.folder + QStringLiteral("/micro-1.m4a")))
        << "a kill removes nothing";

    // Another program's folder, linked in under one of those names, is not Parlio's to empty.
    const test_support::LinkedOldThings linked(scratch + QStringLiteral("/parlio-direct-LIEN12"),
        test_support::tempHome() + QStringLiteral("/ailleurs"));
    ASSERT_TRUE(linked.linked);

    launch_tidy::run();

    EXPECT_FALSE(QFileInfo::exists(killedLive.folder));
    EXPECT_FALSE(QFileInfo::exists(killedGaps.folder));
    EXPECT_TRUE(QFile::exists(runningLive.folder + QStringLiteral("/micro-1.m4a")));
    EXPECT_TRUE(QFile::exists(runningGaps.folder + QStringLiteral("/micro-1.m4a")));
    EXPECT_TRUE(QFileInfo(scratch + QStringLiteral("/parlio-direct-LIEN12")).isSymLink());
    EXPECT_EQ(test_support::folderSnapshot(linked.outside), linked.before);

    killHolder(runningLive);
    killHolder(runningGaps);
    EXPECT_EQ(meeting_scratch::sweepLeftovers(scratch), 2);
    EXPECT_FALSE(QFileInfo::exists(runningLive.folder));
    EXPECT_FALSE(QFileInfo::exists(runningGaps.folder));
}

// With the shared scratch folder a link, each run writes in a folder of its own: the next
// launch removes a killed run's, leaves a running one's, and the linked folder as it was.
TEST(ScratchSweep, AtLaunchAKilledRunsOwnScratchFolderGoesAndARunningOnesStays)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const test_support::LinkedOldThings linked(
        runtime + QStringLiteral("/parlio"), test_support::tempHome() + QStringLiteral("/ailleurs"));
    ASSERT_TRUE(linked.linked);
    Holder killed = startHolder(QStringLiteral("-"), "own");
    Holder running = startHolder(QStringLiteral("-"), "own");
    ASSERT_TRUE(killed.folder.startsWith(runtime + QStringLiteral("/parlio-secours-")))
        << killed.folder.toStdString();
    ASSERT_NE(killed.folder, running.folder);
    killHolder(killed);
    ASSERT_TRUE(QFile::exists(killed.folder + QStringLiteral("/micro-1.m4a"))) << "a kill removes nothing";

    launch_tidy::run();

    EXPECT_FALSE(QFileInfo::exists(killed.folder));
    EXPECT_TRUE(QFile::exists(running.folder + QStringLiteral("/micro-1.m4a")));
    EXPECT_EQ(test_support::folderSnapshot(linked.outside), linked.before);
    EXPECT_TRUE(QFileInfo(linked.place).isSymLink());
    killHolder(running);
    EXPECT_EQ(platform::folders::sweepAbandonedScratch(), 1);
}

// The folders of this process stay while it holds them, and go with their owners.
TEST(ScratchSweep, AFolderHeldInThisProcessStaysUntilItsOwnerGoes)
{
    const QString scratch = platform::folders::privateTempDir();
    std::unique_ptr<platform::HeldFolder> live = meeting_scratch::liveFolder(scratch);
    std::unique_ptr<platform::HeldFolder> gaps = meeting_scratch::gapFolder(scratch);
    ASSERT_TRUE(live && gaps);
    EXPECT_EQ(meeting_scratch::sweepLeftovers(scratch), 0);
    EXPECT_TRUE(QFileInfo(live->path()).isDir());
    EXPECT_TRUE(QFileInfo(gaps->path()).isDir());
    const QString livePath = live->path();
    live.reset();
    gaps.reset();
    EXPECT_FALSE(QFileInfo::exists(livePath));
    EXPECT_TRUE(QDir(scratch + QStringLiteral("/parlio-trous")).isEmpty());
}

} // namespace
