#include "platform/private_file.h"

#include "support/file_mode.h"
#include "support/folder_snapshot.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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

// A folder elsewhere, holding a file that a careless write or sweep would change.
QString folderElsewhere()
{
    const QString outside = test_support::tempHome() + QStringLiteral("/outside");
    QDir().mkpath(outside);
    QFile file(outside + QStringLiteral("/secret.json.parlio-AbC123"));
    if (file.open(QIODevice::WriteOnly))
        file.write("autre");
    return outside;
}

TEST(PrivateFileTest, NothingIsWrittenOrRemovedInAFolderThatIsALink)
{
    const QString outside = folderElsewhere();
    const QString linked = test_support::tempHome() + QStringLiteral("/linked");
    ASSERT_TRUE(QFile::link(outside, linked));

    EXPECT_FALSE(platform::writePrivateFile(linked + QStringLiteral("/secret.json"), "x"));
    platform::removeLeftoverTemporaries(linked + QStringLiteral("/secret.json"));
    EXPECT_EQ(QDir(outside).entryList(QDir::Files | QDir::Hidden),
        QStringList{QStringLiteral("secret.json.parlio-AbC123")});
}

TEST(PrivateFileTest, ARelativeOrEmptyPathIsRefused)
{
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(test_support::tempHome()));
    EXPECT_FALSE(platform::writePrivateFile(QString(), "x"));
    EXPECT_FALSE(platform::writePrivateFile(QStringLiteral("secret.json"), "x"));
    EXPECT_FALSE(platform::overwritePrivateFile(QStringLiteral("marker"), "x"));
    EXPECT_LT(platform::openPrivateForWriting(QStringLiteral("part"), false), 0);
    EXPECT_FALSE(platform::FreshPrivateFile(QStringLiteral("take.m4a")).ok());
    EXPECT_TRUE(QDir(test_support::tempHome()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    QDir::setCurrent(before);
}

TEST(PrivateFileTest, LeftoverTemporariesGoAndOnlyThey)
{
    const QString folder = test_support::tempHome();
    const QString path = folder + QStringLiteral("/meetings.json");
    // Only names with Parlio's word are its temporaries: "meetings.json.backup" has six letters
    // after its dot too, and is the user's own, as in a synced folder the data folder leads to.
    for (const char *name : {"meetings.json", "meetings.json.parlio-Ab12Cd", "meetings.json.parlio-XYZ789",
             "meetings.json.bak", "meetings.json.backup", "meetings.json.Ab12Cd",
             "meetings.json.parlio-Ab12Cde", "other.json.parlio-Ab12Cd"}) {
        QFile file(folder + u'/' + QString::fromLatin1(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        // Left by a write killed an hour ago: a younger one may be a write under way.
        test_support::ageEntry(file.fileName(), 3600);
    }
    platform::removeLeftoverTemporaries(path);
    QStringList left = QDir(folder).entryList({QStringLiteral("*.json*")}, QDir::Files | QDir::Hidden);
    left.sort();
    EXPECT_EQ(left,
        (QStringList{QStringLiteral("meetings.json"), QStringLiteral("meetings.json.Ab12Cd"),
            QStringLiteral("meetings.json.backup"), QStringLiteral("meetings.json.bak"),
            QStringLiteral("meetings.json.parlio-Ab12Cde"), QStringLiteral("other.json.parlio-Ab12Cd")}));
}

// Another process writing beside the same file at the moment of the sweep (a console check
// started while the application runs) keeps its temporary: it holds it locked while writing.
TEST(PrivateFileTest, ATemporaryBeingWrittenIsLeftToItsWriter)
{
    const QString folder = test_support::tempHome();
    const QString path = folder + QStringLiteral("/settings.json");
    const QString writing = path + QStringLiteral(".parlio-Wr1t3s");
    const int fd
        = ::open(QFile::encodeName(writing).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    // Even an old one: a long write, or a clock put forward meanwhile.
    test_support::ageEntry(writing, 3600);

    platform::removeLeftoverTemporaries(path);
    EXPECT_TRUE(QFileInfo::exists(writing)) << "a write under way lost its temporary";

    ::close(fd);
    platform::removeLeftoverTemporaries(path);
    EXPECT_FALSE(QFileInfo::exists(writing)) << "its writer is gone: a leftover";
}

// The writers that cannot go through a temporary: a marker written in place, a download
// appended to, and a file created for a writer that opens it by name.
TEST(PrivateFileTest, EveryWayOfWritingMakesOwnerOnlyFilesWhateverTheUmaskAndFollowsNoLink)
{
    const QString outside = folderElsewhere();
    const QString target = outside + QStringLiteral("/secret.json.parlio-AbC123");
    const QString home = test_support::tempHome();
    const mode_t old = ::umask(0);

    EXPECT_TRUE(platform::overwritePrivateFile(home + QStringLiteral("/marker"), "sink"));
    EXPECT_EQ(modeOf(home + QStringLiteral("/marker")), 0600);
    ASSERT_TRUE(QFile::link(target, home + QStringLiteral("/marker-link")));
    EXPECT_TRUE(platform::overwritePrivateFile(home + QStringLiteral("/marker-link"), "sink"));
    EXPECT_FALSE(QFileInfo(home + QStringLiteral("/marker-link")).isSymLink());

    for (const bool append : {false, true}) {
        const int fd = platform::openPrivateForWriting(home + QStringLiteral("/model.part"), append);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(::write(fd, "ab", 2), 2);
        ::close(fd);
        EXPECT_EQ(modeOf(home + QStringLiteral("/model.part")), 0600);
    }
    QFile part(home + QStringLiteral("/model.part"));
    ASSERT_TRUE(part.open(QIODevice::ReadOnly));
    EXPECT_EQ(part.readAll(), QByteArray("abab"));
    ASSERT_TRUE(QFile::link(target, home + QStringLiteral("/part-link")));
    EXPECT_LT(platform::openPrivateForWriting(home + QStringLiteral("/part-link"), true), 0);

    ASSERT_TRUE(QFile::link(target, home + QStringLiteral("/take.m4a")));
    {
        const platform::FreshPrivateFile fresh(home + QStringLiteral("/take.m4a"));
        ASSERT_TRUE(fresh.ok());
        EXPECT_TRUE(fresh.url().startsWith("file:"));
        EXPECT_EQ(modeOf(home + QStringLiteral("/take.m4a")), 0600);
        EXPECT_FALSE(QFileInfo(home + QStringLiteral("/take.m4a")).isSymLink());
    }
    ::umask(old);

    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("autre")) << "written through a link";
}

} // namespace
