#include "checks/snapshot_run.h"

#include "store/store.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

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
    touch(scratch + QStringLiteral("/left-over.json"));

    const checks::SnapshotFolders folders(test_support::tempHome() + QStringLiteral("/out"));
    EXPECT_EQ(folders.scratch(), scratch);
    EXPECT_TRUE(QDir(scratch).exists());
    EXPECT_TRUE(QDir(scratch).isEmpty());
    EXPECT_EQ(Store::supportDir(), scratch);
    EXPECT_EQ(QFile::permissions(runtime + QStringLiteral("/parlio"))
            & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther),
        QFile::Permissions());
}

TEST(SnapshotFolders, ARelativeOutputFolderIsTakenFromTheCurrentFolderAndCreated)
{
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(test_support::tempHome()));
    const checks::SnapshotFolders folders(QStringLiteral("a/b/c"));
    QDir::setCurrent(previous);
    EXPECT_EQ(folders.output(), test_support::tempHome() + QStringLiteral("/a/b/c"));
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

TEST(SnapshotFolders, WithoutAPrivateScratchSpaceAFreshTemporaryFolderIsUsed)
{
    // Somebody else's file squats the private folder's name: it cannot be used.
    const QString runtime = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
    touch(runtime + QStringLiteral("/parlio"));
    const checks::SnapshotFolders folders(test_support::tempHome() + QStringLiteral("/out"));
    EXPECT_FALSE(folders.scratch().isEmpty());
    EXPECT_FALSE(folders.scratch().startsWith(runtime));
    EXPECT_TRUE(QDir(folders.scratch()).exists());
}

} // namespace
