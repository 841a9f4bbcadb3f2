#include "platform/folders.h"
#include "platform/user_account.h"

#include "support/printers.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

mode_t modeOf(const QString &path)
{
    struct stat info { };
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 0777;
}

TEST(Folders, SupportDirFollowsXdgDataHomeAndIsPrivate)
{
    const QString dir = platform::folders::supportDir();
    EXPECT_EQ(dir, qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Parlio"));
    ASSERT_TRUE(QFileInfo(dir).isDir());
    EXPECT_EQ(modeOf(dir), 0700u);
}

TEST(Folders, WiderModeIsNarrowed)
{
    const QString dir = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Parlio");
    ASSERT_TRUE(QDir().mkpath(dir));
    ::chmod(QFile::encodeName(dir).constData(), 0755);
    platform::folders::supportDir();
    EXPECT_EQ(modeOf(dir), 0700u);
}

TEST(Folders, ConfigDirFollowsXdgConfigHome)
{
    EXPECT_EQ(
        platform::folders::configDir(), qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Parlio"));
}

TEST(Folders, PrivateTempDirLivesInRuntimeDir)
{
    const QString dir = platform::folders::privateTempDir();
    EXPECT_EQ(dir, qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/parlio"));
    EXPECT_EQ(modeOf(dir), 0700u);
}

TEST(Folders, StateDirFollowsXdgStateHomeAndIsPrivate)
{
    const QString dir = platform::folders::stateDir();
    EXPECT_EQ(dir, qEnvironmentVariable("XDG_STATE_HOME") + QStringLiteral("/Parlio"));
    EXPECT_EQ(modeOf(dir), 0700u);
}

TEST(Folders, AFileInThePlaceOfTheFolderIsRefused)
{
    const QString path = test_support::tempHome() + QStringLiteral("/not-a-folder");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_FALSE(platform::folders::ensurePrivateDir(path));
}

TEST(PasswdUserAccount, ReadsTheCurrentUsersEntryWithoutCrashing)
{
    // The name depends on the machine; what matters is that no comma-separated
    // room number or phone field leaks into it.
    const QString name = platform::PasswdUserAccount().fullName();
    EXPECT_FALSE(name.contains(u','));
}

} // namespace
