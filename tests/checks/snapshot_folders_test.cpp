/*
 * Tests checks::SnapshotFolders and checks::freshScratchFolder on real folders under
 * XDG_RUNTIME_DIR and the temporary home. Each test lays out files, folders or links, constructs
 * the object, then checks the reported paths, what was emptied or kept, and the permission bits.
 * The scratch folder lives under the runtime folder's "parlio" entry. When that entry is a file, a
 * "parlio-secours-" folder replaces it, and with neither, ready() is false.
 */
#include "checks/scratch_folder.h"
#include "checks/snapshot_run.h"

#include "store/store.h"
#include "support/scratch_places.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// A failing ASSERT here returns only from this helper; the calling test goes on, marked failed.
void touch(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

TEST(SnapshotFolders, ScratchIsPrivateAndStartsEmpty)
{
    const QString runtime = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
    const QString scratch = runtime + QStringLiteral("/parlio/Parlio-captures");
    ASSERT_TRUE(QDir().mkpath(scratch));
    // The leftover file must be gone afterwards: the scratch folder is emptied, not reused as
    // found.
    touch(scratch + QStringLiteral("/left-over.json"));

    const checks::SnapshotFolders folders(test_support::tempHome() + QStringLiteral("/out"));
    EXPECT_EQ(folders.scratch(), scratch);
    EXPECT_TRUE(QDir(scratch).exists());
    EXPECT_TRUE(QDir(scratch).isEmpty());
    EXPECT_EQ(Store::supportDir(), scratch);
    // The parlio folder must grant group and others no read, and others no traverse.
    EXPECT_EQ(QFile::permissions(runtime + QStringLiteral("/parlio"))
            & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther),
        QFile::Permissions());
}

TEST(SnapshotFolders, ARelativeOutputFolderIsTakenFromTheCurrentFolderAndCreated)
{
    // The current folder is changed only around construction, so the relative path is resolved
    // when the object is built, and it is restored before the checks.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(test_support::tempHome()));
    const checks::SnapshotFolders folders(QStringLiteral("a/b/c"));
    QDir::setCurrent(previous);
    EXPECT_EQ(folders.output(), test_support::tempHome() + QStringLiteral("/a/b/c"));
    // None of a, b or c exists beforehand, so the whole chain is made.
    EXPECT_TRUE(QDir(folders.output()).exists());
}

TEST(SnapshotFolders, ExistingFilesOfTheOutputFolderStay)
{
    const QString out = test_support::tempHome() + QStringLiteral("/out");
    ASSERT_TRUE(QDir().mkpath(out));
    touch(out + QStringLiteral("/mine.txt"));
    const checks::SnapshotFolders folders(out);
    EXPECT_TRUE(QFile::exists(out + QStringLiteral("/mine.txt")));
}

// A file squats the shared scratch folder's name: the run works in a folder of its own beside
// it, as a take does, and leaves the squatter alone.
TEST(SnapshotFolders, WithTheSharedScratchFolderRefusedTheRunWorksInAFolderOfItsOwn)
{
    const QString runtime = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
    // A regular file takes the shared folder's name, so that folder can't be made there.
    touch(runtime + QStringLiteral("/parlio"));
    const checks::SnapshotFolders folders(test_support::tempHome() + QStringLiteral("/out"));
    ASSERT_TRUE(folders.ready());
    // Only the prefix is fixed, so the path is printed on failure.
    EXPECT_TRUE(folders.scratch().startsWith(runtime + QStringLiteral("/parlio-secours-")))
        << folders.scratch().toStdString();
    EXPECT_TRUE(QFileInfo(folders.scratch()).isDir());
    EXPECT_TRUE(QFileInfo(runtime + QStringLiteral("/parlio")).isFile());
}

TEST(SnapshotFolders, WithoutAnyPrivateScratchSpaceTheRunIsNotReady)
{
    // Nothing safe can be had: the shared folder's name is squatted and no folder of the run's
    // own can be made; the support folder is not pointed anywhere (a store would otherwise
    // open the user's own data).
    const QString runtime = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
    touch(runtime + QStringLiteral("/parlio"));
    const test_support::RuntimeDirClosed closed;
    ASSERT_TRUE(closed.closed);
    const checks::SnapshotFolders folders(test_support::tempHome() + QStringLiteral("/out"));
    EXPECT_FALSE(folders.ready());
    EXPECT_TRUE(folders.scratch().isEmpty());
}

TEST(SnapshotFolders, ALinkAtTheScratchNameIsRemovedNotFollowed)
{
    // Files somebody else would like deleted, and a link to them where the scratch folder goes.
    const QString precious = test_support::tempHome() + QStringLiteral("/precious");
    ASSERT_TRUE(QDir().mkpath(precious));
    touch(precious + QStringLiteral("/keep.txt"));
    const QString runtime = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
    ASSERT_TRUE(QDir().mkpath(runtime + QStringLiteral("/parlio")));
    const QString scratch = runtime + QStringLiteral("/parlio/Parlio-captures");
    // Emptying the scratch folder must not reach through this link: keep.txt stays, and the link
    // is replaced by a real private folder.
    ASSERT_TRUE(QFile::link(precious, scratch));

    const checks::SnapshotFolders folders(test_support::tempHome() + QStringLiteral("/out"));
    ASSERT_TRUE(folders.ready());
    EXPECT_TRUE(QFile::exists(precious + QStringLiteral("/keep.txt")));
    const QFileInfo made(scratch);
    EXPECT_FALSE(made.isSymLink());
    EXPECT_TRUE(made.isDir());
    EXPECT_EQ(made.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
}

TEST(ScratchFolder, AWiderFolderIsNarrowedAndEmptied)
{
    const QString runtime = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
    const QString folder = runtime + QStringLiteral("/parlio/Parlio-mesure");
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/inner")));
    touch(folder + QStringLiteral("/inner/old.json"));
    // In Qt's permission flags each hex digit covers owner, user, group or other, so 0x7777 grants
    // every read, write and execute bit.
    QFile::setPermissions(folder, QFile::Permissions(0x7777));
    const auto fresh = checks::freshScratchFolder(QStringLiteral("Parlio-mesure"));
    ASSERT_TRUE(fresh);
    EXPECT_EQ(*fresh, folder);
    // Empty includes the inner subfolder, so the emptying goes down into subfolders.
    EXPECT_TRUE(QDir(folder).isEmpty());
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther),
        QFile::Permissions());
}

} // namespace
