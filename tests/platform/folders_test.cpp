#include "platform/folders.h"
#include "platform/user_account.h"

#include "support/printers.h"
#include "support/scratch_places.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

void touchFile(const QString &path)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write("x");
}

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

// Without a runtime folder the scratch folder is in the temporary folder the session names,
// like every other program's passing files.
TEST(Folders, NoRuntimeDirThePrivateTempDirIsParlioUidInTheTemporaryFolder)
{
    const test_support::WithoutRuntimeDir session;
    const QString dir = platform::folders::privateTempDir();
    EXPECT_EQ(dir, session.shared());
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

// What stands at the folder's name, made by the test; the folder Parlio would use is
// "<home>/owned".
struct RefusedFolderCase {
    const char *what;
    std::function<void(const QString &folder, const QString &elsewhere)> make;
    platform::folders::Refusal refusal;
};

TEST(Folders, ALinkAFileOrAnotherUsersFolderIsRefusedForTheRunAndNothingIsMadeThrough)
{
    using platform::folders::Refusal;
    const std::vector<RefusedFolderCase> cases{
        {"link to a folder",
            [](const QString &folder, const QString &elsewhere) { QFile::link(elsewhere, folder); },
            Refusal::Link},
        {"link to nowhere",
            [](const QString &folder, const QString &elsewhere) {
                QFile::link(elsewhere + QStringLiteral("/missing"), folder);
            },
            Refusal::Link},
        {"file", [](const QString &folder, const QString &) { touchFile(folder); }, Refusal::NotAFolder},
        {"another user's folder",
            [](const QString &folder, const QString &) {
                QDir().mkpath(folder);
                // Only the superuser can give a folder away; elsewhere the case proves nothing.
                if (::getuid() == 0)
                    ::chown(QFile::encodeName(folder).constData(), 4242, 4242);
            },
            Refusal::OtherOwner},
    };
    for (const RefusedFolderCase &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.refusal == Refusal::OtherOwner && ::getuid() != 0)
            continue;
        const QString root
            = test_support::tempHome() + u'/' + QString::fromLatin1(c.what).replace(u' ', u'-');
        const QString folder = root + QStringLiteral("/owned");
        const QString elsewhere = root + QStringLiteral("/elsewhere");
        ASSERT_TRUE(QDir().mkpath(elsewhere));
        ::chmod(QFile::encodeName(elsewhere).constData(), 0755);
        c.make(folder, elsewhere);

        EXPECT_EQ(platform::folders::claimFolder(folder), c.refusal);
        EXPECT_FALSE(platform::folders::ensurePrivateDir(folder));
        EXPECT_FALSE(platform::folders::ensurePrivateDir(folder + QStringLiteral("/inner")))
            << "a folder under a refused one is made through it";
        EXPECT_EQ(modeOf(elsewhere), 0755u) << "the folder a link names was changed";
        EXPECT_TRUE(QDir(elsewhere).isEmpty());
        EXPECT_EQ(platform::folders::refusalOf(folder), c.refusal);

        // Put right during the run, it stays refused until the next run.
        QFile::remove(folder);
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        EXPECT_EQ(platform::folders::claimFolder(folder), c.refusal);
    }
}

TEST(Folders, ARefusedSupportFolderIsNotHandedOut)
{
    const QString dir = platform::folders::supportPath();
    const QString elsewhere = test_support::tempHome() + QStringLiteral("/elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(dir).absolutePath()));
    ASSERT_TRUE(QFile::link(elsewhere, dir));
    EXPECT_EQ(platform::folders::supportDir(), QString());
    EXPECT_EQ(platform::folders::refusalOf(dir), platform::folders::Refusal::Link);
}

TEST(Folders, RelativeOrEmptyPathsAreNeverMade)
{
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(test_support::tempHome()));
    for (const QString &path : {QString(), QStringLiteral("relative"), QStringLiteral("./dot")})
        EXPECT_NE(platform::folders::claimFolder(path), platform::folders::Refusal::None)
            << path.toStdString();
    EXPECT_TRUE(QDir(test_support::tempHome())
                    .entryList({QStringLiteral("relative"), QStringLiteral("dot")})
                    .isEmpty());
    QDir::setCurrent(before);
}

TEST(PasswdUserAccount, ReadsTheCurrentUsersEntryWithoutCrashing)
{
    // The name depends on the machine; what matters is that no comma-separated
    // room number or phone field leaks into it.
    const QString name = platform::PasswdUserAccount().fullName();
    EXPECT_FALSE(name.contains(u','));
}

} // namespace
