// A program holding a live transcript's or an end-of-meeting run's folder is killed: the next
// launch removes what it left, and leaves the folders of programs still running.
#include "meeting/launch_tidy.h"
#include "meeting/meeting_scratch.h"
#include "platform/folders.h"

#include "support/file_mode.h"
#include "support/folder_snapshot.h"
#include "support/scratch_places.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Ends the holder as the session's end or a Ctrl+C ends Parlio.
bool endHolder(Holder &holder)
{
    holder.process->terminate();
    return holder.process->waitForFinished(10000) && holder.process->exitStatus() == QProcess::NormalExit
        && holder.process->exitCode() == 0;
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

// Without a runtime folder, the runs make their own folders in the temporary folder that
// every user writes in, beside a parlio-<uid> another user took: a run that ends removes its
// own, the next launch removes a killed run's, and leaves a running one's and whatever there
// is not this user's folder of that name.
TEST(ScratchSweep, NoRuntimeDirAKilledRunsOwnTemporaryFolderGoesAndNothingElseThere)
{
    const test_support::WithoutRuntimeDir session;
    const test_support::LinkedOldThings taken(
        session.shared(), test_support::tempHome() + QStringLiteral("/ailleurs"));
    ASSERT_TRUE(taken.linked);
    // Under the name of a run's own folder: a link to another program's folder, and, where
    // the test may give it away, another user's folder.
    const test_support::LinkedOldThings linkedOwn(session.temp + QStringLiteral("/parlio-secours-LIEN12"),
        test_support::tempHome() + QStringLiteral("/autre-programme"));
    ASSERT_TRUE(linkedOwn.linked);
    const QString othersOwn = session.temp + QStringLiteral("/parlio-secours-AUTRE1");
    const bool givenAway = test_support::canGiveAway();
    if (givenAway) {
        test_support::fillWithOldThings(othersOwn);
        ASSERT_TRUE(test_support::giveAway(othersOwn));
    }
    const QMap<QString, QString> othersBefore = test_support::folderSnapshot(othersOwn);

    Holder killed = startHolder(QStringLiteral("-"), "own");
    Holder running = startHolder(QStringLiteral("-"), "own");
    Holder ended = startHolder(QStringLiteral("-"), "own");
    for (const Holder *holder : {&killed, &running, &ended}) {
        ASSERT_TRUE(holder->folder.startsWith(session.temp + QStringLiteral("/parlio-secours-")))
            << holder->folder.toStdString();
        EXPECT_EQ(test_support::modeOf(holder->folder), 0700);
    }
    ASSERT_TRUE(endHolder(ended)) << ended.process->readAllStandardError().toStdString();
    EXPECT_FALSE(QFileInfo::exists(ended.folder)) << "an ended run left its own folder";
    killHolder(killed);
    ASSERT_TRUE(QFile::exists(killed.folder + QStringLiteral("/micro-1.m4a"))) << "a kill removes nothing";

    launch_tidy::run();

    EXPECT_FALSE(QFileInfo::exists(killed.folder));
    EXPECT_TRUE(QFile::exists(running.folder + QStringLiteral("/micro-1.m4a")));
    EXPECT_TRUE(QFileInfo(taken.place).isSymLink());
    EXPECT_EQ(test_support::folderSnapshot(taken.outside), taken.before);
    EXPECT_TRUE(QFileInfo(linkedOwn.place).isSymLink());
    EXPECT_EQ(test_support::folderSnapshot(linkedOwn.outside), linkedOwn.before);
    if (givenAway) {
        EXPECT_EQ(test_support::folderSnapshot(othersOwn), othersBefore) << "another user's folder was swept";
    }
    killHolder(running);
    EXPECT_EQ(platform::folders::sweepAbandonedScratch(), 1);
    EXPECT_FALSE(QFileInfo::exists(running.folder));
}

// A user who is not root makes its own folder in $TMPDIR only where the sticky bit keeps
// anyone else from removing or renaming it and putting something else at its name; elsewhere
// its runs go to /tmp (here a folder of the test's own standing for it).
struct SharedTempCase {
    const char *what;
    uid_t owner;
    mode_t mode;
    bool made;
};

// Whether someone who is neither the owner nor in the group may reach `path` through every
// folder above it.
bool othersReach(const QString &path)
{
    for (QString at = QFileInfo(path).absolutePath(); at.size() > 1; at = QFileInfo(at).absolutePath()) {
        struct stat info { };
        if (::stat(QFile::encodeName(at).constData(), &info) != 0 || (info.st_mode & S_IXOTH) == 0)
            return false;
    }
    return QFileInfo(path).permissions().testFlag(QFileDevice::ExeOther);
}

TEST(ScratchSweep, NoRuntimeDirAnotherUsersRunMakesItsFoldersOnlyWhereNobodyElseCanMoveThem)
{
    if (!test_support::canGiveAway())
        GTEST_SKIP() << "only root can run the holder as another user";
    if (!othersReach(QStringLiteral(PARLIO_SCRATCH_HOLDER)))
        GTEST_SKIP() << "another user cannot reach the holder program in the build tree";
    // Reached by the other user, unlike the test's own temporary home.
    QTemporaryDir base(QDir::tempPath() + QStringLiteral("/parlio-partage-XXXXXX"));
    ASSERT_TRUE(base.isValid());
    ::chmod(QFile::encodeName(base.path()).constData(), 0711);
    const QString systemTemp = base.path() + QStringLiteral("/system-tmp");
    ASSERT_TRUE(QDir().mkpath(systemTemp));
    ASSERT_EQ(::chmod(QFile::encodeName(systemTemp).constData(), 01777), 0);
    const SharedTempCase cases[] = {
        {"root's, sticky", 0, 01777, true},
        {"root's, not sticky", 0, 0777, false},
        {"a third user's, sticky", 4242, 01777, false},
    };
    int index = 0;
    for (const SharedTempCase &c : cases) {
        SCOPED_TRACE(c.what);
        const QString temp = base.path() + QStringLiteral("/tmp-") + QString::number(++index);
        ASSERT_TRUE(QDir().mkpath(temp));
        // The other user's shared scratch folder, taken first by root.
        const QString taken = temp + QStringLiteral("/parlio-") + QString::number(test_support::otherUser);
        ASSERT_TRUE(QDir().mkpath(taken));
        ASSERT_EQ(::chmod(QFile::encodeName(temp).constData(), c.mode), 0);
        ASSERT_TRUE(test_support::giveAway(temp, c.owner));

        Holder holder;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        environment.insert(QStringLiteral("TMPDIR"), temp);
        holder.process->setProcessEnvironment(environment);
        holder.process->setChildProcessModifier([] {
            const gid_t group = test_support::otherUser;
            if (::setgroups(1, &group) != 0 || ::setgid(group) != 0 || ::setuid(test_support::otherUser) != 0)
                ::_exit(9);
        });
        holder.process->start(
            QStringLiteral(PARLIO_SCRATCH_HOLDER), {QStringLiteral("-"), QStringLiteral("own"), systemTemp});
        ASSERT_TRUE(holder.process->waitForStarted());
        if (!c.made) {
            while (!holder.process->canReadLine() && holder.process->state() == QProcess::Running)
                holder.process->waitForReadyRead(10000);
            holder.folder = QString::fromLocal8Bit(holder.process->readLine()).trimmed();
            const QString shared
                = systemTemp + QStringLiteral("/parlio-") + QString::number(test_support::otherUser);
            EXPECT_EQ(holder.folder, shared) << holder.process->readAllStandardError().toStdString();
            EXPECT_EQ(QFileInfo(shared).ownerId(), test_support::otherUser);
            EXPECT_TRUE(endHolder(holder));
            EXPECT_TRUE(
                QDir(temp).entryList({QStringLiteral("parlio-secours-*")}, QDir::AllEntries).isEmpty());
        } else {
            while (!holder.process->canReadLine() && holder.process->state() == QProcess::Running)
                holder.process->waitForReadyRead(10000);
            holder.folder = QString::fromLocal8Bit(holder.process->readLine()).trimmed();
            ASSERT_TRUE(holder.folder.startsWith(temp + QStringLiteral("/parlio-secours-")))
                << holder.folder.toStdString() << holder.process->readAllStandardError().toStdString();
            EXPECT_EQ(QFileInfo(holder.folder).ownerId(), test_support::otherUser);
            EXPECT_EQ(test_support::modeOf(holder.folder), 0700);
            EXPECT_TRUE(QFile::exists(holder.folder + QStringLiteral("/micro-1.m4a")));
            EXPECT_TRUE(endHolder(holder));
            EXPECT_FALSE(QFileInfo::exists(holder.folder)) << "the run's own folder outlived it";
        }
        EXPECT_TRUE(QDir(taken).isEmpty()) << "something was written in the folder root took";
        EXPECT_EQ(QFileInfo(taken).ownerId(), 0u);
    }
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
