// Telling an installed copy from one started in a build tree.
#include "platform/install_location.h"

#include "support/printers.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Creates the parent folders before the file: section(u'/', 0, -2) keeps everything before the
// last slash, so "/a/b/c.txt" gives "/a/b". ASSERT_TRUE in a void helper stops only the helper,
// not the calling test.
void touch(const QString &path)
{
    QDir().mkpath(path.section(u'/', 0, -2));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

// A CMakeCache.txt in work/build marks that folder as a build tree. A program directly inside it
// or nested deeper counts as not installed. The one under prefix/bin counts as installed.
TEST(InstallLocation, ProgramUnderABuildTreeIsNotInstalled)
{
    const QString root = test_support::tempHome();
    touch(root + QStringLiteral("/work/build/CMakeCache.txt"));
    touch(root + QStringLiteral("/work/build/src/parlio"));
    touch(root + QStringLiteral("/prefix/bin/parlio"));

    using platform::ExecutableInstallLocation;
    EXPECT_FALSE(ExecutableInstallLocation(root + QStringLiteral("/work/build/src/parlio")).installed());
    EXPECT_FALSE(ExecutableInstallLocation(root + QStringLiteral("/work/build/parlio")).installed());
    EXPECT_TRUE(ExecutableInstallLocation(root + QStringLiteral("/prefix/bin/parlio")).installed());
}

TEST(InstallLocation, ThisTestRunsFromTheBuildTree)
{
    // Default-constructed, it describes the running test binary. That binary lives in the build
    // tree, so it must read as not installed.
    const platform::ExecutableInstallLocation here;
    EXPECT_TRUE(QFile::exists(here.executablePath()));
    EXPECT_FALSE(here.installed());
}

} // namespace
