// Listing, removing and tightening through a folder opened without following links, and the
// scratch folders held while in use.
#include "platform/held_folder.h"
#include "platform/own_folder.h"

#include "support/file_mode.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QMap>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The parent folders are made first, so one call writes a nested path such as mine/old/a.m4a. An
// ASSERT here leaves only this helper, not the test that called it, and the file is written when
// the QFile goes out of scope.
void putFile(const QString &path, const QByteArray &bytes = "x")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A folder outside with a file and a subfolder, which nothing may touch.
QString outsideFolder()
{
    // keep.txt is then set to 0644 whatever the umask, so expectOutsideIntact can see any change
    // of mode. sub/deep.txt shows whether a removal went down into a folder that a link names.
    const QString outside = test_support::tempHome() + QStringLiteral("/outside");
    putFile(outside + QStringLiteral("/keep.txt"), "garde");
    putFile(outside + QStringLiteral("/sub/deep.txt"), "profond");
    ::chmod(QFile::encodeName(outside + QStringLiteral("/keep.txt")).constData(), 0644);
    return outside;
}

// Each check catches a different way of following a link: keep.txt gone or rewritten, its mode
// changed, or sub emptied by a recursive removal.
void expectOutsideIntact(const QString &outside)
{
    QFile keep(outside + QStringLiteral("/keep.txt"));
    ASSERT_TRUE(keep.open(QIODevice::ReadOnly)) << "a file outside was removed";
    EXPECT_EQ(keep.readAll(), QByteArray("garde"));
    EXPECT_EQ(test_support::modeOf(outside + QStringLiteral("/keep.txt")), 0644)
        << "a file outside was changed";
    EXPECT_TRUE(QFile::exists(outside + QStringLiteral("/sub/deep.txt")));
}

// old holds a link to a folder and a link to a file, and top-link sits at the top. Removing old
// must recurse through a.m4a but take each link as an entry of its own.
TEST(OwnFolder, RemovingAFolderRemovesTheLinksInsideItNeverWhatTheyName)
{
    const QString outside = outsideFolder();
    const QString mine = test_support::tempHome() + QStringLiteral("/mine");
    putFile(mine + QStringLiteral("/old/a.m4a"));
    ASSERT_TRUE(QFile::link(outside, mine + QStringLiteral("/old/to-folder")));
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/keep.txt"), mine + QStringLiteral("/old/to-file")));
    ASSERT_TRUE(QFile::link(outside, mine + QStringLiteral("/top-link")));

    const std::optional<platform::OwnFolder> folder = platform::OwnFolder::open(mine);
    ASSERT_TRUE(folder);
    EXPECT_TRUE(folder->remove(QStringLiteral("old")));
    EXPECT_TRUE(folder->remove(QStringLiteral("top-link")));
    // Nothing is left after the two removals, so the link named top-link was removed as an entry
    // itself.
    EXPECT_TRUE(folder->entries().isEmpty());
    expectOutsideIntact(outside);
}

TEST(OwnFolder, AFolderThatIsALinkIsNotOpenedAndNamesLeadNowhereElse)
{
    const QString outside = outsideFolder();
    const QString link = test_support::tempHome() + QStringLiteral("/link");
    ASSERT_TRUE(QFile::link(outside, link));
    // open refuses a path that is itself a link, as well as one that does not exist.
    EXPECT_FALSE(platform::OwnFolder::open(link));
    EXPECT_FALSE(platform::OwnFolder::open(test_support::tempHome() + QStringLiteral("/missing")));

    const std::optional<platform::OwnFolder> home = platform::OwnFolder::open(test_support::tempHome());
    ASSERT_TRUE(home);
    EXPECT_FALSE(home->child(QStringLiteral("link"))) << "a linked folder inside is opened";
    // Each of these is something other than one plain entry of home: a path that climbs out, a
    // path through a subfolder, the dot entries and the empty name. remove returns false for all
    // of them.
    for (const QString &bad : {QStringLiteral("../x"), QStringLiteral("outside/keep.txt"),
             QStringLiteral(".."), QStringLiteral("."), QString()})
        EXPECT_FALSE(home->remove(bad)) << bad.toStdString();
    expectOutsideIntact(outside);
}

TEST(OwnFolder, EntriesAreLookedAtWithoutFollowing)
{
    const QString outside = outsideFolder();
    const QString mine = test_support::tempHome() + QStringLiteral("/mine");
    putFile(mine + QStringLiteral("/file"));
    QDir().mkpath(mine + QStringLiteral("/folder"));
    ASSERT_TRUE(QFile::link(outside, mine + QStringLiteral("/link")));
    const std::optional<platform::OwnFolder> folder = platform::OwnFolder::open(mine);
    ASSERT_TRUE(folder);
    QMap<QString, platform::OwnFolder::Kind> kinds;
    // Kinds are read from the entries themselves, so the link to outside shows as Link and not as
    // the Folder it names. All three were made by this user, so ours holds for each.
    for (const platform::OwnFolder::Entry &entry : folder->entries()) {
        kinds.insert(entry.name, entry.kind);
        EXPECT_TRUE(entry.ours);
        EXPECT_TRUE(entry.modified.isValid());
    }
    EXPECT_EQ(kinds,
        (QMap<QString, platform::OwnFolder::Kind>{{QStringLiteral("file"), platform::OwnFolder::Kind::File},
            {QStringLiteral("folder"), platform::OwnFolder::Kind::Folder},
            {QStringLiteral("link"), platform::OwnFolder::Kind::Link}}));
}

TEST(OwnFolder, TighteningNarrowsFilesAndFoldersButLeavesWhatLinksName)
{
    const QString outside = outsideFolder();
    const QString mine = test_support::tempHome() + QStringLiteral("/mine");
    putFile(mine + QStringLiteral("/a.json"));
    putFile(mine + QStringLiteral("/sub/b.m4a"));
    putFile(mine + QStringLiteral("/tool"));
    ASSERT_TRUE(QFile::link(outside, mine + QStringLiteral("/sub/link")));
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/keep.txt"), mine + QStringLiteral("/file-link")));
    // The folders get 0755 and the data files 0664, so any narrowing shows. tool gets 0755 as
    // well, with its execute bits.
    for (const char *path : {"", "/sub"})
        ::chmod(QFile::encodeName(mine + QString::fromLatin1(path)).constData(), 0755);
    for (const char *path : {"/a.json", "/sub/b.m4a"})
        ::chmod(QFile::encodeName(mine + QString::fromLatin1(path)).constData(), 0664);
    ::chmod(QFile::encodeName(mine + QStringLiteral("/tool")).constData(), 0755);

    // Group and other bits are cleared and the owner's are kept: 0755 gives 0700, 0664 gives 0600,
    // and tool's owner execute bit stays, giving 0700. sub/link and file-link point at outside,
    // which must keep 0755 and 0644.
    platform::OwnFolder::open(mine)->tighten(true);
    EXPECT_EQ(test_support::modeOf(mine), 0700);
    EXPECT_EQ(test_support::modeOf(mine + QStringLiteral("/sub")), 0700);
    EXPECT_EQ(test_support::modeOf(mine + QStringLiteral("/a.json")), 0600);
    EXPECT_EQ(test_support::modeOf(mine + QStringLiteral("/sub/b.m4a")), 0600);
    EXPECT_EQ(test_support::modeOf(mine + QStringLiteral("/tool")), 0700) << "the owner's rights are kept";
    expectOutsideIntact(outside);
    EXPECT_EQ(test_support::modeOf(outside + QStringLiteral("/sub")), 0755);
}

// A folder everybody writes in, such as /tmp (root's, and so this user's when the program
// runs as root), keeps its mode and what others put in it whatever is tidied through it; and
// another user's is not one, however open.
TEST(OwnFolder, ASharedFolderIsNeverNarrowedAndAnotherUsersIsNotTaken)
{
    // The folder is shared like /tmp: mode 01777 with the sticky bit, and it holds a file left at
    // 0644.
    const QString shared = test_support::tempHome() + QStringLiteral("/partage");
    putFile(shared + QStringLiteral("/theirs.txt"));
    ::chmod(QFile::encodeName(shared).constData(), 01777);
    ::chmod(QFile::encodeName(shared + QStringLiteral("/theirs.txt")).constData(), 0644);

    // openShared takes a folder that everyone may write to. tighten through it then leaves both
    // modes as they were, and a held folder can still be made inside it.
    const std::optional<platform::OwnFolder> folder = platform::OwnFolder::openShared(shared);
    ASSERT_TRUE(folder);
    folder->tighten(true);
    EXPECT_EQ(test_support::modeOf(shared), 01777);
    EXPECT_EQ(test_support::modeOf(shared + QStringLiteral("/theirs.txt")), 0644);
    EXPECT_TRUE(platform::HeldFolder::make(shared, QStringLiteral("run-")));

    if (::geteuid() != 0)
        return; // only root can give the folder away
    // Whoever owns the folder may move what is in it: nothing of this user's goes there, and
    // nothing is removed through it.
    putFile(shared + QStringLiteral("/run-abc123/slice.m4a"));
    // The folder is given to another user id. After that, openShared, make and the sweep all
    // refuse it, and the abandoned-looking run-abc123 inside is left in place.
    ASSERT_EQ(::chown(QFile::encodeName(shared).constData(), 4242, 4242), 0);
    EXPECT_FALSE(platform::OwnFolder::openShared(shared));
    EXPECT_FALSE(platform::HeldFolder::make(shared, QStringLiteral("run-")));
    EXPECT_EQ(platform::sweepAbandonedFolders(shared, QStringLiteral("run-")), 0);
    EXPECT_TRUE(QFile::exists(shared + QStringLiteral("/run-abc123/slice.m4a")));
}

TEST(HeldFolder, ASweepLeavesHeldFoldersAndRemovesTheOthersOfThatName)
{
    const QString outside = outsideFolder();
    const QString scratch = test_support::tempHome() + QStringLiteral("/scratch");
    ASSERT_TRUE(QDir().mkpath(scratch));
    const std::unique_ptr<platform::HeldFolder> held
        = platform::HeldFolder::make(scratch, QStringLiteral("run-"));
    ASSERT_TRUE(held);
    // A held folder is private (0700) and named with the prefix inside scratch.
    EXPECT_EQ(test_support::modeOf(held->path()), 0700);
    EXPECT_TRUE(held->path().startsWith(scratch + QStringLiteral("/run-")));
    putFile(held->path() + QStringLiteral("/slice.m4a"));
    // Left by no one: a run killed before it removed its folder.
    putFile(scratch + QStringLiteral("/run-abc123/slice.m4a"));
    // Not of that name, or not a folder of ours to empty.
    putFile(scratch + QStringLiteral("/run-toolong1/x"));
    putFile(scratch + QStringLiteral("/other-abc123/x"));
    ASSERT_TRUE(QFile::link(outside, scratch + QStringLiteral("/run-linked")));
    ASSERT_TRUE(QFile::link(outside, scratch + QStringLiteral("/run-LINK12")));

    // Only run-abc123 is removed, so the count is 1. The held folder matches the prefix but is in
    // use. run-toolong1 is not of that name. run-linked and run-LINK12 are links, so nothing they
    // name is emptied, and run-LINK12 is still a link afterwards.
    EXPECT_EQ(platform::sweepAbandonedFolders(scratch, QStringLiteral("run-")), 1);
    EXPECT_TRUE(QFile::exists(held->path() + QStringLiteral("/slice.m4a")));
    EXPECT_FALSE(QFileInfo::exists(scratch + QStringLiteral("/run-abc123")));
    EXPECT_TRUE(QFile::exists(scratch + QStringLiteral("/run-toolong1/x")));
    EXPECT_TRUE(QFile::exists(scratch + QStringLiteral("/other-abc123/x")));
    EXPECT_TRUE(QFileInfo(scratch + QStringLiteral("/run-LINK12")).isSymLink());
    expectOutsideIntact(outside);
}

// Dropping the unique_ptr removes the held folder, nested contents included, and scratch is left
// empty.
TEST(HeldFolder, ItsOwnerRemovesItWithWhatItHolds)
{
    const QString scratch = test_support::tempHome() + QStringLiteral("/scratch");
    ASSERT_TRUE(QDir().mkpath(scratch));
    QString path;
    {
        const std::unique_ptr<platform::HeldFolder> held
            = platform::HeldFolder::make(scratch, QStringLiteral("run-"));
        ASSERT_TRUE(held);
        path = held->path();
        putFile(path + QStringLiteral("/inner/slice.m4a"));
    }
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(QDir(scratch).isEmpty());
}

TEST(HeldFolder, NoneIsMadeInALinkedOrMissingParent)
{
    const QString outside = outsideFolder();
    const QString link = test_support::tempHome() + QStringLiteral("/link");
    ASSERT_TRUE(QFile::link(outside, link));
    EXPECT_FALSE(platform::HeldFolder::make(link, QStringLiteral("run-")));
    EXPECT_FALSE(platform::HeldFolder::make(
        test_support::tempHome() + QStringLiteral("/missing"), QStringLiteral("run-")));
    // outside holds sub, whose name starts with the prefix "s". A sweep through the link must
    // still remove nothing, so outside keeps its 2 entries.
    EXPECT_EQ(platform::sweepAbandonedFolders(link, QStringLiteral("s")), 0);
    expectOutsideIntact(outside);
    EXPECT_EQ(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 2);
}

} // namespace
