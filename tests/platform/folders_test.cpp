#include "platform/folder_taken_up.h"
#include "platform/folders.h"
#include "platform/own_folder.h"
#include "platform/private_file.h"
#include "platform/user_account.h"

#include "support/log_lines.h"
#include "support/printers.h"
#include "support/scratch_places.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <functional>
#include <ostream>
#include <thread>
#include <tuple>
#include <vector>

#include <sys/fsuid.h>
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
    EXPECT_EQ(
        platform::folders::knownPath(dir), qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Parlio"));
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
    EXPECT_EQ(platform::folders::knownPath(platform::folders::configDir()),
        qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Parlio"));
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

// A temporary folder is one where others may write: Parlio's folders go in it only where
// nobody else can move them out and put something else at their name, the rule /tmp keeps with
// its sticky bit. A $TMPDIR that breaks it, even the user's own, gives way to /tmp, and the log
// says why once.
struct RefusedTmpDirCase {
    const char *label;
    bool anotherUsers;
    mode_t mode;
    const char *why;
};

class FoldersTmpDir : public ::testing::TestWithParam<RefusedTmpDirCase> { };

TEST_P(FoldersTmpDir, IsNotUsedForScratchFoldersAndTheLogSaysWhyOnce)
{
    const RefusedTmpDirCase c = GetParam();
    if (c.anotherUsers && !test_support::canGiveAway())
        GTEST_SKIP() << "only root can give a folder to another user";
    const test_support::WithoutRuntimeDir session;
    ASSERT_EQ(::chmod(QFile::encodeName(session.temp).constData(), c.mode), 0);
    if (c.anotherUsers) {
        ASSERT_TRUE(test_support::giveAway(session.temp));
    }
    const test_support::LogLines log("parlio.platform");

    const QString scratch = platform::folders::scratchDir();
    EXPECT_EQ(scratch, session.systemTemp + QStringLiteral("/parlio-") + QString::number(::getuid()));
    EXPECT_EQ(platform::folders::privateTempDir(), scratch);
    EXPECT_TRUE(
        QDir(session.temp).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty())
        << "something was made in the refused folder";
    ASSERT_EQ(log.lines().size(), 1) << log.lines().join(u'\n').toStdString();
    EXPECT_TRUE(log.lines().first().startsWith(
        QStringLiteral("Parlio : $TMPDIR refusé (%1)").arg(QString::fromUtf8(c.why))))
        << log.lines().first().toStdString();
    EXPECT_TRUE(log.lines().first().contains(QFileInfo(session.temp).canonicalFilePath()));
}

INSTANTIATE_TEST_SUITE_P(Refused, FoldersTmpDir,
    ::testing::Values(
        RefusedTmpDirCase{"OwnOpenToEveryone", false, 0777, "ouvert en écriture aux autres sans sticky bit"},
        RefusedTmpDirCase{"OwnOpenToItsGroup", false, 0770, "ouvert en écriture aux autres sans sticky bit"},
        RefusedTmpDirCase{"AnotherUsersWithoutStickyBit", true, 0777, "à un autre utilisateur"},
        RefusedTmpDirCase{"AnotherUsersWithStickyBit", true, 01777, "à un autre utilisateur"}),
    [](const auto &info) { return std::string(info.param.label); });

// When the shared name is refused in /tmp as well, the run's own folder is made there too,
// never in the refused $TMPDIR.
TEST(Folders, ARefusedTmpDirGetsNoFolderOfTheRunsOwnEither)
{
    const test_support::WithoutRuntimeDir session;
    ASSERT_EQ(::chmod(QFile::encodeName(session.temp).constData(), 0777), 0);
    const QString elsewhere = test_support::tempHome() + QStringLiteral("/ailleurs");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_TRUE(QFile::link(
        elsewhere, session.systemTemp + QStringLiteral("/parlio-") + QString::number(::getuid())));

    const QString scratch = platform::folders::scratchDir();
    EXPECT_TRUE(scratch.startsWith(session.systemTemp + QStringLiteral("/parlio-secours-")))
        << scratch.toStdString();
    EXPECT_TRUE(session.ownFolders().isEmpty());
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
}

// A $TMPDIR of the user's own that nobody else may write in is as good as /tmp.
TEST(Folders, AnOwnTmpDirClosedToOthersIsUsed)
{
    const test_support::WithoutRuntimeDir session;
    ASSERT_EQ(::chmod(QFile::encodeName(session.temp).constData(), 0700), 0);
    const test_support::LogLines log("parlio.platform");
    EXPECT_EQ(platform::folders::scratchDir(), session.shared());
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(u'\n').toStdString();
}

TEST(Folders, StateDirFollowsXdgStateHomeAndIsPrivate)
{
    const QString dir = platform::folders::stateDir();
    EXPECT_EQ(platform::folders::knownPath(dir),
        qEnvironmentVariable("XDG_STATE_HOME") + QStringLiteral("/Parlio"));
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

// For as long as it lives, this thread opens files as a user without the superuser's right to
// pass closed modes, so that a folder closed by its mode is closed to the test as it is to a
// user (a test run as root passes any mode otherwise). The folders above the test's home are
// opened to others' searches meanwhile, as a user's home would let its owner through.
class OpensAsAUser {
public:
    OpensAsAUser()
    {
        if (::getuid() != 0)
            return;
        for (QString at = test_support::tempHome(); at.size() > 1; at = QFileInfo(at).path()) {
            if (modeOf(at) & 01)
                break;
            opened_.append({at, modeOf(at)});
            ::chmod(QFile::encodeName(at).constData(), modeOf(at) | 0711);
        }
        ::setfsuid(test_support::otherUser);
    }
    ~OpensAsAUser()
    {
        if (::getuid() != 0)
            return;
        ::setfsuid(0);
        for (const auto &[at, mode] : std::as_const(opened_))
            ::chmod(QFile::encodeName(at).constData(), mode);
    }
    OpensAsAUser(const OpensAsAUser &) = delete;
    OpensAsAUser &operator=(const OpensAsAUser &) = delete;

private:
    QList<std::pair<QString, mode_t>> opened_;
};

// A folder of the user's own that the user may not open (`mkdir -m 000`) is refused with its
// reason, for now only: the user may open it again, and the next look takes it. At the state
// folder's name, and as any folder of Parlio's.
TEST(Folders, AFolderClosedByItsModeIsRefusedForNowWithItsReason)
{
    using platform::folders::Refusal;
    const QString place = platform::folders::statePath();
    const QString other = test_support::tempHome() + QStringLiteral("/ferme");
    for (const QString &folder : {place, other}) {
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0), 0);
    }
    const test_support::LogLines log("parlio.platform");
    {
        const OpensAsAUser user;
        EXPECT_EQ(platform::folders::stateDir(), QString());
        EXPECT_EQ(platform::folders::refusalOf(place), Refusal::Closed);
        EXPECT_EQ(platform::folders::claimFolder(other), Refusal::Closed);
        EXPECT_EQ(platform::folders::claimFolder(other + QStringLiteral("/dedans")), Refusal::Closed);
    }
    EXPECT_FALSE(platform::folders::holdsForTheRun(Refusal::Closed));
    const QStringList said = log.lines().filter(QStringLiteral("dossier refusé"));
    ASSERT_EQ(said.size(), 3) << log.lines().join(u'\n').toStdString();
    for (const QString &line : said) {
        EXPECT_TRUE(line.contains(QStringLiteral("dossier refusé pour l'instant (fermé : droits insuffisants "
                                                 "pour l'ouvrir), nouvel essai à la prochaine écriture : ")))
            << line.toStdString();
    }

    // Opened again by the user: taken at the next look.
    for (const QString &folder : {place, other})
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0700), 0);
    EXPECT_EQ(platform::folders::knownPath(platform::folders::stateDir()), place);
    EXPECT_EQ(platform::folders::claimFolder(other), Refusal::None);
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

// The data, settings and state folders the user put elsewhere with a link of their own at
// their names: the link is followed one step to a folder of the user's that nobody else may
// write in, which is handed out and made private; any other link is refused for the run,
// said once in the log with the folder it leads to, and nothing is made or changed through it.
struct OwnPlace {
    const char *name;
    QString (*path)(); // where the folder is, as the XDG folders say
    QString (*handOut)(); // what Parlio is given to use
};

QString dataPlace()
{
    return platform::folders::supportPath();
}

QString settingsPlace()
{
    return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Parlio");
}

QString statePlace()
{
    return qEnvironmentVariable("XDG_STATE_HOME") + QStringLiteral("/Parlio");
}

const OwnPlace ownPlaces[] = {
    {"Data", dataPlace, platform::folders::supportDir},
    {"Settings", settingsPlace, platform::folders::configDir},
    {"State", statePlace, platform::folders::stateDir},
};

struct LinkAtPlaceCase {
    const char *name;
    // Makes what the link names under `disk` and the link at `place`; returns the folder the
    // link leads to.
    QString (*make)(const QString &place, const QString &disk);
    platform::folders::Refusal refusal;
    bool needsRoot = false;
};

const LinkAtPlaceCase linkCases[] = {
    {"OwnFolderReadableByOthers",
        [](const QString &place, const QString &disk) {
            const QString folder = test_support::folderOn(disk, 0755);
            QFile::link(folder, place);
            return folder;
        },
        platform::folders::Refusal::None},
    {"RelativeLinkToAnOwnFolder",
        [](const QString &place, const QString &disk) {
            const QString folder = test_support::folderOn(disk, 0700);
            QFile::link(QDir(QFileInfo(place).path()).relativeFilePath(folder), place);
            return folder;
        },
        platform::folders::Refusal::None},
    {"OwnFolderNotMadeYet",
        [](const QString &place, const QString &disk) {
            const QString folder = disk + QStringLiteral("/parlio");
            QFile::link(folder, place);
            return folder;
        },
        platform::folders::Refusal::None},
    {"FolderOpenToOtherWriters",
        [](const QString &place, const QString &disk) {
            const QString folder = test_support::folderOn(disk, 0777);
            QFile::link(folder, place);
            return folder;
        },
        platform::folders::Refusal::OpenToOthers},
    {"FolderOpenToItsGroup",
        [](const QString &place, const QString &disk) {
            const QString folder = test_support::folderOn(disk, 0770);
            QFile::link(folder, place);
            return folder;
        },
        platform::folders::Refusal::OpenToOthers},
    {"AnotherUsersFolder",
        [](const QString &place, const QString &disk) {
            const QString folder = test_support::folderOn(disk, 0700);
            test_support::giveAway(folder);
            QFile::link(folder, place);
            return folder;
        },
        platform::folders::Refusal::OtherOwner, true},
    {"AnotherUsersLink",
        [](const QString &place, const QString &disk) {
            const QString folder = test_support::folderOn(disk, 0700);
            QFile::link(folder, place);
            test_support::giveAway(place);
            return folder;
        },
        platform::folders::Refusal::Link, true},
    {"LinkToALink",
        [](const QString &place, const QString &disk) {
            const QString folder = test_support::folderOn(disk, 0700);
            QFile::link(folder, disk + QStringLiteral("/relais"));
            QFile::link(disk + QStringLiteral("/relais"), place);
            return folder;
        },
        platform::folders::Refusal::Link},
};

void PrintTo(const OwnPlace &place, std::ostream *os)
{
    *os << place.name;
}

void PrintTo(const LinkAtPlaceCase &c, std::ostream *os)
{
    *os << c.name;
}

class FoldersLinkAtPlace : public ::testing::TestWithParam<std::tuple<OwnPlace, LinkAtPlaceCase>> { };

TEST_P(FoldersLinkAtPlace, IsFollowedOnlyToAPrivateFolderOfTheUsersOwn)
{
    using platform::folders::Refusal;
    const auto &[place, c] = GetParam();
    if (c.needsRoot && !test_support::canGiveAway())
        GTEST_SKIP() << "only root can give a folder to another user";
    const QString at = place.path();
    const QString disk = test_support::tempHome() + QStringLiteral("/disque");
    ASSERT_TRUE(QDir().mkpath(disk));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(at).path()));
    const QString folder = c.make(at, disk);
    ASSERT_TRUE(QFileInfo(at).isSymLink());
    const mode_t modeBefore = modeOf(folder);
    const test_support::LogLines log("parlio.platform");

    const QString handed = place.handOut();
    if (c.refusal == Refusal::None) {
        EXPECT_EQ(platform::folders::knownPath(handed), folder);
        EXPECT_TRUE(platform::folders::ensurePrivateDir(handed));
        EXPECT_TRUE(QFileInfo(folder).isDir());
        EXPECT_EQ(modeOf(folder), 0700u);
        EXPECT_TRUE(platform::folders::ensurePrivateDir(handed + QStringLiteral("/audio")));
        EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(u'\n').toStdString();
    } else {
        EXPECT_NE(platform::folders::knownPath(handed), folder);
        EXPECT_EQ(platform::folders::claimFolder(at), c.refusal);
        EXPECT_EQ(platform::folders::refusalOf(at), c.refusal);
        EXPECT_FALSE(platform::folders::ensurePrivateDir(at + QStringLiteral("/audio")));
        EXPECT_EQ(modeOf(folder), modeBefore) << "the folder the link leads to was changed";
        EXPECT_TRUE(QDir(folder).isEmpty());
        const QStringList said = log.lines().filter(QStringLiteral("dossier refusé"));
        ASSERT_EQ(said.size(), 1) << log.lines().join(u'\n').toStdString();
        EXPECT_TRUE(said.first().contains(at)) << said.first().toStdString();
    }
    EXPECT_TRUE(QFileInfo(at).isSymLink()) << "the link itself was replaced";
}

INSTANTIATE_TEST_SUITE_P(OwnPlaces, FoldersLinkAtPlace,
    ::testing::Combine(::testing::ValuesIn(ownPlaces), ::testing::ValuesIn(linkCases)), [](const auto &info) {
        return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
    });

// A link of the user's own anywhere else (inside Parlio's folders, at the scratch folder's
// name) is still refused, whatever it leads to.
TEST(Folders, AnOwnLinkInsideTheDataFolderOrAtTheScratchFolderIsRefused)
{
    const QString disk = test_support::tempHome() + QStringLiteral("/disque");
    const QString folder = test_support::folderOn(disk, 0700);
    const QString support = platform::folders::supportDir();
    ASSERT_FALSE(support.isEmpty());
    const QString scratch = qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/parlio");
    for (const QString &at : QStringList{support + QStringLiteral("/audio"), scratch}) {
        SCOPED_TRACE(at.toStdString());
        ASSERT_TRUE(QFile::link(folder, at));
        EXPECT_EQ(platform::folders::claimFolder(at), platform::folders::Refusal::Link);
    }
    EXPECT_TRUE(platform::folders::privateTempDir().isEmpty());
    EXPECT_TRUE(QDir(folder).isEmpty());
}

// Once judged, the data, settings and state folders are held for the run: a folder put at
// one's name afterwards is neither looked at again (nor narrowed, nor refused in the log) nor
// written in; whatever reaches the folder by the path handed out, files and folders made
// later included, lands in the folder judged, wherever it was moved; and that path reads back
// as the one the user knows.
class FoldersSwappedFolder : public ::testing::TestWithParam<std::tuple<OwnPlace, bool>> { };

TEST_P(FoldersSwappedFolder, IsNeverUsedTheFolderJudgedIs)
{
    const auto &[place, throughALink] = GetParam();
    const QString at = place.path();
    QString folder = at;
    if (throughALink) {
        const QString disk = test_support::tempHome() + QStringLiteral("/disque");
        ASSERT_TRUE(QDir().mkpath(disk));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(at).path()));
        folder = test_support::folderOn(disk, 0700);
        ASSERT_TRUE(QFile::link(folder, at));
    }
    const QString handed = place.handOut();
    ASSERT_EQ(platform::folders::knownPath(handed), folder);

    const QString moved = folder + QStringLiteral("-deplace");
    ASSERT_TRUE(QDir().rename(folder, moved));
    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    const test_support::LogLines log("parlio.platform");

    EXPECT_EQ(place.handOut(), handed);
    EXPECT_EQ(platform::folders::claimFolder(at), platform::folders::Refusal::None);
    EXPECT_TRUE(platform::folders::ensurePrivateDir(handed + QStringLiteral("/audio")));
    EXPECT_TRUE(platform::writePrivateFile(handed + QStringLiteral("/audio/un.json"), "1"));
    EXPECT_TRUE(platform::writePrivateFile(at + QStringLiteral("/deux.json"), "2"));
    QFile third(handed + QStringLiteral("/trois.json"));
    ASSERT_TRUE(third.open(QIODevice::WriteOnly));
    third.close();

    EXPECT_TRUE(QDir(folder).isEmpty());
    EXPECT_EQ(modeOf(folder), 0777u) << "the folder put in its place was narrowed";
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(u'\n').toStdString();
    for (const char *name : {"/audio/un.json", "/deux.json", "/trois.json"})
        EXPECT_TRUE(QFileInfo(moved + QString::fromLatin1(name)).isFile()) << name;
    const std::optional<platform::OwnFolder> open = platform::OwnFolder::open(handed);
    ASSERT_TRUE(open);
    EXPECT_TRUE(open->entry(QStringLiteral("audio")));
    // Named as the user knows it, and back.
    EXPECT_EQ(platform::folders::knownPath(handed + QStringLiteral("/audio/un.json")),
        folder + QStringLiteral("/audio/un.json"));
    EXPECT_EQ(
        platform::folders::reachedPath(folder + QStringLiteral("/audio")), handed + QStringLiteral("/audio"));
}

INSTANTIATE_TEST_SUITE_P(OwnPlaces, FoldersSwappedFolder,
    ::testing::Combine(::testing::ValuesIn(ownPlaces), ::testing::Bool()), [](const auto &info) {
        return std::string(std::get<0>(info.param).name)
            + (std::get<1>(info.param) ? "ThroughAnOwnLink" : "AtItsName");
    });

// A held folder deleted while Parlio runs (`rm -rf`) is let go, and the folder at its name is
// judged again as at the start: made when nothing is there, the one the user made again
// taken (narrowed to 0700), the folder a link of the user's own leads to made again. Every
// later write through the path handed out before lands there, folders inside made again with
// it. What the start refuses is refused: nothing is written in it, nor changed, and the log
// says so once.
struct DeletedFolderCase {
    const char *name;
    bool throughALink; // the folder held is the one a link of the user's own at its name leads to
    // Done after the deletion: `folder` is the folder deleted, `place` its name, `disk` a
    // folder for links to lead to.
    void (*after)(const QString &folder, const QString &place, const QString &disk);
    platform::folders::Refusal refusal;
    bool needsRoot = false;
};

const DeletedFolderCase deletedFolderCases[] = {
    {"NothingPutBack", false, [](const QString &, const QString &, const QString &) {},
        platform::folders::Refusal::None},
    {"MadeAgainByTheUser", false,
        [](const QString &folder, const QString &, const QString &) {
            QDir().mkdir(folder);
            ::chmod(QFile::encodeName(folder).constData(), 0700);
        },
        platform::folders::Refusal::None},
    {"MadeAgainReadableByOthers", false,
        [](const QString &folder, const QString &, const QString &) {
            QDir().mkdir(folder);
            ::chmod(QFile::encodeName(folder).constData(), 0755);
        },
        platform::folders::Refusal::None},
    {"LinkedFolderNothingPutBack", true, [](const QString &, const QString &, const QString &) {},
        platform::folders::Refusal::None},
    {"AFileAtItsName", false,
        [](const QString &folder, const QString &, const QString &) { touchFile(folder); },
        platform::folders::Refusal::NotAFolder},
    {"OwnLinkToAFolderOpenToOthers", false,
        [](const QString &, const QString &place, const QString &disk) {
            QFile::link(test_support::folderOn(disk, 0777), place);
        },
        platform::folders::Refusal::OpenToOthers},
    {"AnotherUsersFolder", false,
        [](const QString &folder, const QString &, const QString &) {
            QDir().mkdir(folder);
            test_support::giveAway(folder);
        },
        platform::folders::Refusal::OtherOwner, true},
};

void PrintTo(const DeletedFolderCase &c, std::ostream *os)
{
    *os << c.name;
}

// The mode of `path` and its entries, or the bytes of a file: what a refused
// folder must keep.
QStringList contentsOf(const QString &path)
{
    QStringList seen{QString::number(modeOf(path), 8)};
    if (QFileInfo(path).isFile()) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            seen.append(QString::fromLatin1(file.readAll()));
        return seen;
    }
    return seen + QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

class FoldersDeletedFolderMadeAgain
    : public ::testing::TestWithParam<std::tuple<OwnPlace, DeletedFolderCase>> { };

TEST_P(FoldersDeletedFolderMadeAgain, IsJudgedAtItsNameAsAtTheStartAndWrittenThere)
{
    using platform::folders::Refusal;
    const auto &[place, c] = GetParam();
    if (c.needsRoot && !test_support::canGiveAway())
        GTEST_SKIP() << "only root can give a folder to another user";
    const QString at = place.path();
    const QString disk = test_support::tempHome() + QStringLiteral("/disque");
    ASSERT_TRUE(QDir().mkpath(disk));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(at).path()));
    QString folder = at;
    if (c.throughALink) {
        folder = test_support::folderOn(disk, 0700);
        ASSERT_TRUE(QFile::link(folder, at));
    }
    const QString handed = place.handOut();
    ASSERT_EQ(platform::folders::knownPath(handed), folder);
    ASSERT_TRUE(platform::writePrivateFile(handed + QStringLiteral("/avant.json"), "1"));

    ASSERT_TRUE(QDir(folder).removeRecursively());
    c.after(folder, at, disk);
    const QString put = QFileInfo(at).isSymLink() && !c.throughALink ? QFileInfo(at).symLinkTarget() : at;
    const QStringList before = contentsOf(put);
    const test_support::LogLines log("parlio.platform");

    const bool usable = c.refusal == Refusal::None;
    EXPECT_EQ(platform::writePrivateFile(handed + QStringLiteral("/apres.json"), "2"), usable);
    EXPECT_EQ(platform::folders::ensurePrivateDir(handed + QStringLiteral("/audio")), usable);
    EXPECT_EQ(platform::writePrivateFile(handed + QStringLiteral("/audio/un.m4a"), "3"), usable);
    EXPECT_EQ(platform::folders::claimFolder(at), c.refusal);
    EXPECT_EQ(platform::folders::refusalOf(at), c.refusal);
    if (usable) {
        for (const char *name : {"/apres.json", "/audio/un.m4a"})
            EXPECT_TRUE(QFileInfo(folder + QString::fromLatin1(name)).isFile()) << name;
        EXPECT_EQ(modeOf(folder), 0700u);
        EXPECT_EQ(QFileInfo(at).isSymLink(), c.throughALink);
        // The same path reaches it, and reads back as the folder's own.
        EXPECT_EQ(place.handOut(), handed);
        EXPECT_EQ(platform::folders::knownPath(handed + QStringLiteral("/apres.json")),
            folder + QStringLiteral("/apres.json"));
        EXPECT_TRUE(platform::OwnFolder::open(handed));
        EXPECT_TRUE(log.lines().filter(QStringLiteral("dossier refusé")).isEmpty())
            << log.lines().join(u'\n').toStdString();
    } else {
        EXPECT_EQ(contentsOf(put), before) << "the thing at its name was changed";
        EXPECT_FALSE(platform::OwnFolder::open(handed));
        const QStringList said = log.lines().filter(QStringLiteral("dossier refusé"));
        ASSERT_EQ(said.size(), 1) << log.lines().join(u'\n').toStdString();
        EXPECT_TRUE(said.first().contains(at)) << said.first().toStdString();
        // Judged again at every write until the user mends it: never "for the run".
        EXPECT_FALSE(said.first().contains(QStringLiteral("rien n'y sera lu"))) << said.first().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(OwnPlaces, FoldersDeletedFolderMadeAgain,
    ::testing::Combine(::testing::ValuesIn(ownPlaces), ::testing::ValuesIn(deletedFolderCases)),
    [](const auto &info) {
        return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
    });

// A place whose held folder was deleted is judged afresh at every write until a folder is held
// there again: what it refuses is refused at each write (nothing written, nothing changed),
// and once the user mends it the very next write lands in the folder now at its name, which
// is announced so that what memory holds for the folder is written there whole.
struct RefusalMendedCase {
    const char *name;
    // After the deletion: puts something refused at `place`, then mends it; `disk` holds
    // folders for links. Returns the folder the writes then land in.
    void (*refuse)(const QString &place, const QString &disk);
    QString (*mend)(const QString &place, const QString &disk);
    platform::folders::Refusal refusal;
};

const RefusalMendedCase refusalMendedCases[] = {
    {"FileThenFolder", [](const QString &place, const QString &) { touchFile(place); },
        [](const QString &place, const QString &) {
            QFile::remove(place);
            QDir().mkdir(place);
            ::chmod(QFile::encodeName(place).constData(), 0700);
            return place;
        },
        platform::folders::Refusal::NotAFolder},
    {"OpenLinkThenOwnLink",
        [](const QString &place, const QString &disk) {
            QFile::link(test_support::folderOn(disk + QStringLiteral("/ouvert"), 0777), place);
        },
        [](const QString &place, const QString &disk) {
            QFile::remove(place);
            const QString own = test_support::folderOn(disk + QStringLiteral("/prive"), 0700);
            QFile::link(own, place);
            return own;
        },
        platform::folders::Refusal::OpenToOthers},
};

void PrintTo(const RefusalMendedCase &c, std::ostream *os)
{
    *os << c.name;
}

class FoldersRefusalJudgedAgain : public ::testing::TestWithParam<std::tuple<OwnPlace, RefusalMendedCase>> {
};

TEST_P(FoldersRefusalJudgedAgain, AtEveryWriteUntilTheUserMendsIt)
{
    using platform::folders::TakenUp;
    const auto &[place, c] = GetParam();
    const QString at = place.path();
    const QString disk = test_support::tempHome() + QStringLiteral("/disque");
    const QString handed = place.handOut();
    ASSERT_TRUE(platform::writePrivateFile(handed + QStringLiteral("/avant.json"), "1"));
    ASSERT_TRUE(QDir(at).removeRecursively());
    c.refuse(at, disk);
    const QString refused = QFileInfo(at).isSymLink() ? QFileInfo(at).symLinkTarget() : at;
    const QStringList before = contentsOf(refused);
    const test_support::LogLines log("parlio.platform");
    QSignalSpy takenUp(&TakenUp::shared(), &TakenUp::folderTakenUp);
    QSignalSpy gone(&TakenUp::shared(), &TakenUp::folderGone);

    for (int write = 0; write < 3; ++write) {
        EXPECT_FALSE(platform::writePrivateFile(handed + QStringLiteral("/pendant.json"), "2")) << write;
        EXPECT_EQ(platform::folders::refusalOf(at), c.refusal) << write;
    }
    EXPECT_EQ(contentsOf(refused), before) << "the refused thing at its name was changed";
    // Said once, as looked at again: not as a refusal for the run.
    const QStringList said = log.lines().filter(QStringLiteral("dossier refusé"));
    ASSERT_EQ(said.size(), 1) << log.lines().join(u'\n').toStdString();
    EXPECT_TRUE(said.first().contains(QStringLiteral("nouvel essai à la prochaine écriture")))
        << said.first().toStdString();
    EXPECT_EQ(takenUp.size(), 0);
    // The files the deleted folder held are on disk nowhere: told once, at the first look.
    ASSERT_EQ(gone.size(), 1);

    const QString mended = c.mend(at, disk);
    EXPECT_TRUE(platform::writePrivateFile(handed + QStringLiteral("/apres.json"), "3"));
    EXPECT_TRUE(QFileInfo(mended + QStringLiteral("/apres.json")).isFile());
    EXPECT_EQ(platform::folders::refusalOf(at), platform::folders::Refusal::None);
    EXPECT_EQ(place.handOut(), handed);
    ASSERT_EQ(takenUp.size(), 1);
    const TakenUp::Root expected = QString::fromLatin1(place.name) == QStringLiteral("Data")
        ? TakenUp::Root::Data
        : QString::fromLatin1(place.name) == QStringLiteral("Settings") ? TakenUp::Root::Settings
                                                                        : TakenUp::Root::State;
    EXPECT_EQ(takenUp.first().first().value<TakenUp::Root>(), expected);
    EXPECT_EQ(gone.first().first().value<TakenUp::Root>(), expected);
    // Held from then on: a later write is no new taking up.
    EXPECT_TRUE(platform::writePrivateFile(handed + QStringLiteral("/ensuite.json"), "4"));
    EXPECT_EQ(takenUp.size(), 1);
    EXPECT_EQ(gone.size(), 1);
}

INSTANTIATE_TEST_SUITE_P(OwnPlaces, FoldersRefusalJudgedAgain,
    ::testing::Combine(::testing::ValuesIn(ownPlaces), ::testing::ValuesIn(refusalMendedCases)),
    [](const auto &info) {
        return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
    });

// The stores write from threads of their own: when several find the deleted folder at once,
// one folder is made at its name, said once in the log, and every write lands in it.
TEST(Folders, DeletedFolderMadeAgainOnceForWritersOnSeveralThreads)
{
    const QString at = platform::folders::supportPath();
    const QString handed = platform::folders::supportDir();
    ASSERT_FALSE(handed.isEmpty());
    ASSERT_TRUE(QDir(at).removeRecursively());
    const test_support::LogLines log("parlio.platform");

    constexpr int writers = 8;
    std::atomic<bool> go{false};
    std::array<bool, writers> written{};
    std::vector<std::thread> threads;
    for (int n = 0; n < writers; ++n) {
        threads.emplace_back([&, n] {
            while (!go.load())
                std::this_thread::yield();
            written[size_t(n)] = platform::writePrivateFile(
                handed + QStringLiteral("/%1.json").arg(n), QByteArray::number(n));
        });
    }
    go.store(true);
    for (std::thread &thread : threads)
        thread.join();

    for (int n = 0; n < writers; ++n) {
        EXPECT_TRUE(written[size_t(n)]) << n;
        EXPECT_TRUE(QFileInfo(at + QStringLiteral("/%1.json").arg(n)).isFile()) << n;
    }
    EXPECT_EQ(log.lines().filter(QStringLiteral("dossier supprimé")).size(), 1)
        << log.lines().join(u'\n').toStdString();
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
