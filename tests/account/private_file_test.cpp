#include "platform/private_file.h"

#include "support/file_mode.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

using test_support::modeOf;

namespace {

TEST(PrivateFileTest, IsWrittenWholeWithOwnerOnlyModeWhateverTheUmask)
{
    const mode_t old = ::umask(0);
    const QString path = test_support::tempHome() + QStringLiteral("/secret.json");
    ASSERT_TRUE(platform::writePrivateFile(path, "first"));
    ASSERT_TRUE(platform::writePrivateFile(path, "second"));
    ::umask(old);

    EXPECT_EQ(modeOf(path), 0600);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArrayLiteral("second"));
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(test_support::tempHome())
                  .entryList({QStringLiteral("secret.json*")}, QDir::Files | QDir::Hidden),
        QStringList{QStringLiteral("secret.json")});
}

TEST(PrivateFileTest, ReplacingAWiderFileNarrowsIt)
{
    const QString path = test_support::tempHome() + QStringLiteral("/old.json");
    QFile wide(path);
    ASSERT_TRUE(wide.open(QIODevice::WriteOnly));
    wide.close();
    ::chmod(QFile::encodeName(path).constData(), 0644);
    ASSERT_TRUE(platform::writePrivateFile(path, "x"));
    EXPECT_EQ(modeOf(path), 0600);
}

TEST(PrivateFileTest, MissingFolderFailsWithoutATrace)
{
    const QString missingDir = test_support::tempHome() + QStringLiteral("/nope/file.json");
    EXPECT_FALSE(platform::writePrivateFile(missingDir, "x"));
    EXPECT_FALSE(QFile::exists(missingDir));
}

} // namespace
