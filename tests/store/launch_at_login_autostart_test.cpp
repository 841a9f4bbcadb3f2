// The login item as an XDG autostart file, in the test's own $XDG_CONFIG_HOME.
#include "store/launch_at_login.h"

#include "platform/desktop_entry.h"
#include "platform/xdg_autostart.h"

#include "fakes/fake_install_location.h"

#include "history_test_support.h"

#include "support/printers.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using ItemStatus = platform::LoginItem::Status;

namespace {

using history_test::readFile;

QString autostartDir()
{
    // Derived from filePath itself, so the tests follow wherever XdgAutostart puts its file.
    return QFileInfo(platform::XdgAutostart::filePath()).absolutePath();
}

void writeWithFolders(const QString &path, const QByteArray &bytes)
{
    // mkpath first: the autostart folder may not exist yet under a fresh config folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QHash<QString, QString> ourKeys()
{
    // A missing or unparsable file gives an empty map, so each key check fails on its value rather
    // than on an empty optional.
    return platform::desktop_entry::mainGroup(readFile(platform::XdgAutostart::filePath()))
        .value_or(QHash<QString, QString>());
}

TEST(Autostart, FileLivesUnderTheConfigFolder)
{
    // The path is built from XDG_CONFIG_HOME as read while the test runs, with the fixed file name
    // parlio.desktop.
    EXPECT_EQ(platform::XdgAutostart::filePath(),
        qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/autostart/parlio.desktop"));
}

TEST(Autostart, OnAndOffTouchOnlyOurOwnFile)
{
    // A neighbour file shows that on and off touch only parlio.desktop: both files are listed
    // after registering, only the neighbour after unregistering, with its bytes unchanged.
    const QString neighbour = autostartDir() + QStringLiteral("/other.desktop");
    const QByteArray neighbourText = "[Desktop Entry]\nType=Application\nExec=other\n";
    writeWithFolders(neighbour, neighbourText);
    platform::XdgAutostart item(QStringLiteral("/usr/bin/parlio"));

    ASSERT_TRUE(item.registerItem());
    EXPECT_EQ(item.status(), ItemStatus::enabled);
    const auto keys = ourKeys();
    EXPECT_EQ(keys.value(QStringLiteral("Type")), QStringLiteral("Application"));
    EXPECT_EQ(keys.value(QStringLiteral("Exec")), QStringLiteral("/usr/bin/parlio"));
    EXPECT_EQ(QDir(autostartDir()).entryList(QDir::Files),
        (QStringList{QStringLiteral("other.desktop"), QStringLiteral("parlio.desktop")}));

    ASSERT_TRUE(item.unregisterItem());
    EXPECT_EQ(item.status(), ItemStatus::notRegistered);
    EXPECT_EQ(QDir(autostartDir()).entryList(QDir::Files), QStringList{QStringLiteral("other.desktop")});
    EXPECT_EQ(readFile(neighbour), neighbourText);
    // A second unregister with no file left must still return true.
    EXPECT_TRUE(item.unregisterItem()) << "nothing left to remove is not a failure";
}

struct StatusCase {
    const char *name;
    const char *text; // nullptr: no file
    ItemStatus status;
};

class AutostartStatus : public ::testing::TestWithParam<StatusCase> { };

// Status turns on the marker X-Parlio-LoginItem=true inside [Desktop Entry]: without it the file
// is notFound, whatever else it says; with it, Hidden=true or X-GNOME-Autostart-enabled=false give
// requiresApproval, and Hidden=false gives enabled.
TEST_P(AutostartStatus, ReadsTheFileAtOurName)
{
    if (GetParam().text)
        writeWithFolders(platform::XdgAutostart::filePath(), GetParam().text);
    EXPECT_EQ(platform::XdgAutostart(QStringLiteral("/usr/bin/parlio")).status(), GetParam().status);
}

// The name lambda turns each case's name into its test name, so each name must be unique and a
// valid identifier.
INSTANTIATE_TEST_SUITE_P(Cases, AutostartStatus,
    ::testing::Values(StatusCase{"missing", nullptr, ItemStatus::notRegistered},
        StatusCase{"ours", "[Desktop Entry]\nExec=parlio\nX-Parlio-LoginItem=true\n", ItemStatus::enabled},
        StatusCase{"oursHidden", "[Desktop Entry]\nExec=parlio\nX-Parlio-LoginItem=true\nHidden=true\n",
            ItemStatus::requiresApproval},
        StatusCase{"oursSwitchedOffByGnome",
            "[Desktop Entry]\nX-Parlio-LoginItem=true\nX-GNOME-Autostart-enabled=false\n",
            ItemStatus::requiresApproval},
        StatusCase{"oursHiddenFalse", "[Desktop Entry]\nX-Parlio-LoginItem=true\nHidden=false\n",
            ItemStatus::enabled},
        StatusCase{
            "foreign", "[Desktop Entry]\nType=Application\nExec=/opt/parlio/parlio\n", ItemStatus::notFound},
        StatusCase{"foreignHidden", "[Desktop Entry]\nHidden=true\n", ItemStatus::notFound},
        StatusCase{"markerInAnotherGroup",
            "[Desktop Entry]\nExec=x\n[Desktop Action a]\nX-Parlio-LoginItem=true\n", ItemStatus::notFound},
        StatusCase{"notADesktopFile", "garbage", ItemStatus::notFound}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Autostart, ForeignFileIsNeverOverwrittenNorRemoved)
{
    // Without the marker the file is not ours: register and unregister both return false and leave
    // its bytes as they were.
    const QByteArray foreign = "[Desktop Entry]\nType=Application\nExec=parlio --my-flags\n";
    writeWithFolders(platform::XdgAutostart::filePath(), foreign);
    platform::XdgAutostart item(QStringLiteral("/usr/bin/parlio"));
    EXPECT_FALSE(item.registerItem());
    EXPECT_FALSE(item.unregisterItem());
    EXPECT_EQ(readFile(platform::XdgAutostart::filePath()), foreign);
}

TEST(Autostart, TurningOnAgainRestoresAnEntryTheDesktopSwitchedOff)
{
    // The file carries the marker but is hidden and points at an old path; registering rewrites
    // it, so Exec takes the new path and status is enabled again.
    platform::XdgAutostart item(QStringLiteral("/usr/bin/parlio"));
    writeWithFolders(platform::XdgAutostart::filePath(),
        "[Desktop Entry]\nExec=/old/parlio\nX-Parlio-LoginItem=true\nHidden=true\n");
    ASSERT_TRUE(item.registerItem());
    EXPECT_EQ(item.status(), ItemStatus::enabled);
    EXPECT_EQ(ourKeys().value(QStringLiteral("Exec")), QStringLiteral("/usr/bin/parlio"));
}

struct ExecCase {
    const char *path;
    const char *written; // the Exec value as it stands in the file
};

class AutostartExec : public ::testing::TestWithParam<ExecCase> { };

TEST_P(AutostartExec, QuotesThePathSoTheDesktopRunsExactlyIt)
{
    // Only the Exec line is checked, framed by newlines so a value that merely contains the
    // expected text does not pass.
    platform::XdgAutostart item(QString::fromUtf8(GetParam().path));
    ASSERT_TRUE(item.registerItem());
    const QByteArray text = readFile(platform::XdgAutostart::filePath());
    EXPECT_TRUE(text.contains(QByteArray(QByteArray("\nExec=") + GetParam().written + "\n")))
        << text.toStdString();
}

// A plain path stays bare; a blank or a semicolon makes it quoted; a percent sign is doubled even
// when bare; inside quotes a double quote, dollar, backquote or backslash gets a backslash, which
// is itself doubled because the desktop file's string escapes are undone first, so a"b is written
// a\\"b.
INSTANTIATE_TEST_SUITE_P(Paths, AutostartExec,
    ::testing::Values(ExecCase{"/usr/bin/parlio", "/usr/bin/parlio"},
        ExecCase{"/home/zoé/Mes Applis/parlio", R"("/home/zoé/Mes Applis/parlio")"},
        ExecCase{"/opt/100%/parlio", "/opt/100%%/parlio"},
        ExecCase{R"(/opt/a"b$c`d\e/parlio)", R"("/opt/a\\"b\\$c\\`d\\\\e/parlio")"},
        ExecCase{"/opt/x;rm -rf ~/parlio", R"("/opt/x;rm -rf ~/parlio")"}));

TEST(Autostart, PathThatCannotBeWrittenIsRefused)
{
    // A newline would put a Hidden=true line of its own into the file, and an empty path runs
    // nothing; both are refused before any file is created.
    for (const QString &path : {QStringLiteral("/opt/a\nHidden=true/parlio"), QString()}) {
        platform::XdgAutostart item(path);
        EXPECT_FALSE(item.registerItem());
        EXPECT_FALSE(QFile::exists(platform::XdgAutostart::filePath()));
    }
}

TEST(Autostart, ToggleDrivesTheRealFile)
{
    // LaunchAtLogin drives the real XdgAutostart file: set(true) creates it and set(false) removes
    // it, the status following each time and no error being kept.
    fakes::FakeInstallLocation location(true);
    platform::XdgAutostart item(location.executablePath());
    LaunchAtLogin login(location, item);
    EXPECT_EQ(login.status(), LaunchAtLogin::Status::notRegistered);
    login.set(true);
    EXPECT_EQ(login.status(), LaunchAtLogin::Status::enabled);
    EXPECT_TRUE(QFile::exists(platform::XdgAutostart::filePath()));
    login.set(false);
    EXPECT_EQ(login.status(), LaunchAtLogin::Status::notRegistered);
    EXPECT_FALSE(QFile::exists(platform::XdgAutostart::filePath()));
    EXPECT_TRUE(login.error().isEmpty());
}

TEST(Autostart, ToggleOverAForeignFileReportsTheRefusal)
{
    // A file without the marker reads as notFound; set(false) then fails to remove it, reports
    // refusedMessage() as its error and leaves the file in place.
    fakes::FakeInstallLocation location(true);
    writeWithFolders(platform::XdgAutostart::filePath(), "[Desktop Entry]\nExec=mine\n");
    platform::XdgAutostart item(location.executablePath());
    LaunchAtLogin login(location, item);
    EXPECT_EQ(login.status(), LaunchAtLogin::Status::notFound);
    login.set(false);
    EXPECT_EQ(login.error(), LaunchAtLogin::refusedMessage());
    EXPECT_TRUE(QFile::exists(platform::XdgAutostart::filePath()));
}

} // namespace
