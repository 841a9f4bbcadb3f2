// A file of the user's data that cannot be written: its changes stay in memory, the user is
// told once through the notice the hub shows, and the file is written as soon as it can be.
#include "history_test_support.h"

#include "platform/folders.h"
#include "store/defaults.h"
#include "store/save_trouble.h"
#include "store/stats.h"
#include "store/store.h"

#include "platform/folders.h"

#include "support/scratch_places.h"
#include "support/temp_home.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

namespace {

using namespace history_test;
using store::SaveTrouble;

// A folder where the file should be: the replacement cannot be renamed into place, as in a
// folder the user cannot write to (the tests may run as root, for whom modes do not count).
void block(const QString &path)
{
    Store::flush();
    QFile::remove(path);
    ASSERT_TRUE(QDir().mkpath(path));
}

void unblock(const QString &path)
{
    Store::flush();
    ASSERT_TRUE(QDir(path).removeRecursively());
}

// Runs the event loop until `done` holds or `ms` have passed.
bool spinUntil(const std::function<bool()> &done, int ms = 5000)
{
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return true;
}

bool isPlainFile(const QString &path)
{
    return QFileInfo(path).isFile();
}

// One of the three files: its path, a change that writes it, and whether the file on disk
// holds that change.
struct BlockedFile {
    const char *name;
    QString (*path)();
    void (*change)(Store &store, store::Defaults &settings);
    bool (*holdsChange)(const QString &path);
};

QString historyPath()
{
    return supportPath(QStringLiteral("history.json"));
}

QString statsPath()
{
    return supportPath(QStringLiteral("stats.json"));
}

QString settingsFilePath()
{
    return test_support::tempHome() + QStringLiteral("/settings.json");
}

void dictate(Store &store, store::Defaults &)
{
    store.add(record(QStringLiteral("gardé en mémoire")));
}

void setting(Store &, store::Defaults &settings)
{
    settings.setValue(QStringLiteral("displayName"), QStringLiteral("Camille"));
}

bool historyHoldsIt(const QString &path)
{
    return readFile(path).contains("gardé en mémoire");
}

bool statsHoldIt(const QString &path)
{
    const std::optional<Stats> stats = Stats::load(path);
    return stats && !stats->days.isEmpty();
}

bool settingsHoldIt(const QString &path)
{
    return readFile(path).contains("Camille");
}

class UnwritableFile : public ::testing::TestWithParam<BlockedFile> {
protected:
    void SetUp() override { SaveTrouble::shared().setRetryMs(50); }
};

TEST_P(UnwritableFile, KeepsTheChangeInMemoryTellsTheUserOnceAndWritesItWhenItCan)
{
    const BlockedFile file = GetParam();
    Store store(noonClock());
    store::Defaults settings(settingsFilePath());
    settings.setValue(QStringLiteral("first"), true);
    const QString path = file.path();
    block(path);

    int told = 0;
    QObject::connect(&SaveTrouble::shared(), &SaveTrouble::noticeChanged, [&told] { ++told; });
    file.change(store, settings);
    // Several retries fail while the folder stays blocked: the user is told only once.
    ASSERT_TRUE(spinUntil([&] { return !SaveTrouble::shared().notice().isEmpty(); }));
    spinUntil([] { return false; }, 200);
    EXPECT_EQ(told, 1);
    // The folder as the user knows it.
    EXPECT_TRUE(
        SaveTrouble::shared().notice().contains(QFileInfo(platform::folders::knownPath(path)).absolutePath()))
        << SaveTrouble::shared().notice().toStdString();
    EXPECT_FALSE(isPlainFile(path));

    unblock(path);
    ASSERT_TRUE(spinUntil([&] {
        Store::flush();
        return isPlainFile(path) && file.holdsChange(path);
    }));
    EXPECT_TRUE(spinUntil([] { return SaveTrouble::shared().notice().isEmpty(); }));
    EXPECT_EQ(told, 2);
}

INSTANTIATE_TEST_SUITE_P(Files, UnwritableFile,
    ::testing::Values(BlockedFile{"history", historyPath, dictate, historyHoldsIt},
        BlockedFile{"statistics", statsPath, dictate, statsHoldIt},
        BlockedFile{"settings", settingsFilePath, setting, settingsHoldIt}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SaveTrouble, ANoticeTheUserDismissedStaysHiddenForTheRun)
{
    SaveTrouble &trouble = SaveTrouble::shared();
    EXPECT_TRUE(trouble.failed(QStringLiteral("/x/history.json")));
    EXPECT_FALSE(trouble.failed(QStringLiteral("/x/history.json")));
    ASSERT_FALSE(trouble.notice().isEmpty());
    trouble.dismiss();
    EXPECT_TRUE(trouble.notice().isEmpty());
    EXPECT_TRUE(trouble.failed(QStringLiteral("/x/stats.json")));
    EXPECT_TRUE(trouble.notice().isEmpty());
    EXPECT_TRUE(trouble.failing(QStringLiteral("/x/stats.json")));
}

// The notice names the folders that fail now, as the user can find them: when files of two
// folders fail, both; when one folder's files are written again, the other alone; and where a
// file stands at a folder's name above the one a file goes in, that name.
TEST(SaveTrouble, TheNoticeNamesTheFoldersThatFailNow)
{
    SaveTrouble &trouble = SaveTrouble::shared();
    const QString data = test_support::tempHome() + QStringLiteral("/data/Parlio");
    const QString settings = test_support::tempHome() + QStringLiteral("/config/Parlio");
    ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("/audio")));
    ASSERT_TRUE(QDir().mkpath(settings));
    const QString recording = data + QStringLiteral("/audio/dictee.m4a");
    const QString history = data + QStringLiteral("/history.json");
    const QString settingsFile = settings + QStringLiteral("/settings.json");
    const auto names = [&](const QString &folder) {
        return trouble.notice().contains(QStringLiteral("« ") + folder + QStringLiteral(" »"));
    };

    trouble.failed(recording, SaveTrouble::Kind::Recording);
    trouble.failed(history);
    EXPECT_TRUE(names(data + QStringLiteral("/audio"))) << trouble.notice().toStdString();
    EXPECT_TRUE(names(data)) << trouble.notice().toStdString();
    trouble.failed(settingsFile);
    EXPECT_TRUE(names(settings)) << trouble.notice().toStdString();
    EXPECT_TRUE(trouble.notice().contains(QStringLiteral("ces dossiers restent impossibles à écrire")))
        << trouble.notice().toStdString();

    // The data folder is written again; the settings folder still fails.
    trouble.written(recording);
    trouble.written(history);
    EXPECT_TRUE(names(settings)) << trouble.notice().toStdString();
    EXPECT_FALSE(trouble.notice().contains(data)) << trouble.notice().toStdString();
    EXPECT_TRUE(trouble.notice().contains(QStringLiteral("ce dossier reste impossible à écrire")))
        << trouble.notice().toStdString();
    trouble.written(settingsFile);
    EXPECT_EQ(trouble.notice(), QString());

    // A file where the data folder was: the recording's folder does not exist, the file does.
    ASSERT_TRUE(QDir(data).removeRecursively());
    QFile file(data);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    trouble.failed(recording, SaveTrouble::Kind::Recording);
    EXPECT_TRUE(names(data)) << trouble.notice().toStdString();
    EXPECT_FALSE(trouble.notice().contains(QStringLiteral("/audio"))) << trouble.notice().toStdString();
}

// What stands at the settings folder's name, and what the user is told of it: the log's reason
// for a refusal, nothing for a folder that is used.
struct SettingsPlaceCase {
    const char *name;
    // Puts it at `place`, with what a link leads to under `disk`; gives the folder a link of
    // the user's own at `place` leads to, nothing when none stands there.
    QString (*make)(const QString &place, const QString &disk);
    // The log's words for the refusal; none: the folder is used.
    const char *reason;
    bool needsRoot = false;
};

void PrintTo(const SettingsPlaceCase &c, std::ostream *os)
{
    *os << c.name;
}

class RefusedSettingsFolder : public ::testing::TestWithParam<SettingsPlaceCase> { };

// A refused settings folder reads nothing and writes nothing for the run: the notice says that
// the settings are not kept, names the folder and gives the log's reason. The user's own link
// is named with the folder it leads to, which the reason is about, as the log names them. A
// folder that is used says nothing, and the setting reaches its file.
TEST_P(RefusedSettingsFolder, IsSaidInTheNoticeWithTheLogsReason)
{
    const SettingsPlaceCase &c = GetParam();
    if (c.needsRoot && !test_support::canGiveAway())
        GTEST_SKIP() << "only root can give a folder to another user";
    const QString place = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Parlio");
    const QString disk = test_support::tempHome() + QStringLiteral("/disque");
    ASSERT_TRUE(QDir().mkpath(disk));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(place).path()));
    const QString linkedTo = c.make(place, disk);

    store::Defaults settings(platform::folders::configDir() + QStringLiteral("/settings.json"));
    settings.setValue(QStringLiteral("displayName"), QStringLiteral("Camille"));
    Store::flush();
    EXPECT_EQ(settings.text(QStringLiteral("displayName")), QStringLiteral("Camille"));

    const QString notice = SaveTrouble::shared().notice();
    if (!c.reason) {
        EXPECT_EQ(notice, QString());
        EXPECT_TRUE(settingsHoldIt(platform::folders::configDir() + QStringLiteral("/settings.json")));
        return;
    }
    const QString named = linkedTo.isEmpty() ? place : place + QStringLiteral(" → ") + linkedTo;
    EXPECT_EQ(notice,
        QStringLiteral("Réglages non conservés : le dossier des réglages « ") + named
            + QStringLiteral(" » est refusé (") + QString::fromUtf8(c.reason)
            + QStringLiteral("), rien n'y est lu ni écrit. Tes changements de réglages seront perdus à la "
                             "fermeture."));
    EXPECT_FALSE(QFileInfo::exists(place + QStringLiteral("/settings.json")));
}

INSTANTIATE_TEST_SUITE_P(Places, RefusedSettingsFolder,
    ::testing::Values(SettingsPlaceCase{"LinkToAFolderOpenToOthers",
                          [](const QString &place, const QString &disk) {
                              const QString folder = test_support::folderOn(disk, 0777);
                              QFile::link(folder, place);
                              return folder;
                          },
                          "ouvert en écriture aux autres utilisateurs"},
        SettingsPlaceCase{"LinkToALink",
            [](const QString &place, const QString &disk) {
                const QString relay = disk + QStringLiteral("/relais");
                QFile::link(test_support::folderOn(disk, 0700), relay);
                QFile::link(relay, place);
                return relay;
            },
            "lien"},
        SettingsPlaceCase{"AFileAtItsName",
            [](const QString &place, const QString &) {
                QFile file(place);
                file.open(QIODevice::WriteOnly);
                return QString();
            },
            "pas un dossier"},
        SettingsPlaceCase{"AnotherUsersFolder",
            [](const QString &place, const QString &) {
                QDir().mkpath(place);
                test_support::giveAway(place);
                return QString();
            },
            "à un autre utilisateur", true},
        SettingsPlaceCase{"ItsOwnFolder",
            [](const QString &place, const QString &) {
                QDir().mkpath(place);
                return QString();
            },
            nullptr},
        SettingsPlaceCase{"LinkToAFolderOfItsOwn",
            [](const QString &place, const QString &disk) {
                const QString folder = test_support::folderOn(disk, 0755);
                QFile::link(folder, place);
                return folder;
            },
            nullptr}),
    [](const auto &info) { return std::string(info.param.name); });

// The refused folder's note and the note of a file that cannot be written are told side by
// side; the user puts away what they read, and a file that fails afterwards is still told.
TEST(SaveTrouble, RefusedSettingsFolderNoteGoesAloneWhenDismissed)
{
    SaveTrouble &trouble = SaveTrouble::shared();
    SaveTrouble::settingsRefused(QStringLiteral("/x/config/Parlio"), platform::folders::Refusal::OtherOwner);
    const QString refused = trouble.notice();
    ASSERT_TRUE(refused.startsWith(QStringLiteral("Réglages non conservés : "))) << refused.toStdString();
    EXPECT_TRUE(refused.contains(QStringLiteral("« /x/config/Parlio » est refusé (à un autre utilisateur)")));

    trouble.dismiss();
    EXPECT_EQ(trouble.notice(), QString());
    EXPECT_TRUE(trouble.failed(QStringLiteral("/x/data/Parlio/history.json")));
    EXPECT_TRUE(
        trouble.notice().startsWith(QStringLiteral("Parlio ne peut pas enregistrer dans « /x/data/Parlio »")))
        << trouble.notice().toStdString();
    EXPECT_FALSE(trouble.notice().contains(QStringLiteral("Réglages non conservés")));
}

TEST(SaveTrouble, RefusedSettingsFolderAndAnUnwrittenFileAreToldTogether)
{
    SaveTrouble &trouble = SaveTrouble::shared();
    EXPECT_TRUE(trouble.failed(QStringLiteral("/x/data/Parlio/history.json")));
    SaveTrouble::settingsRefused(QStringLiteral("/x/config/Parlio"), platform::folders::Refusal::Link);
    const QStringList lines = trouble.notice().split(u'\n');
    ASSERT_EQ(lines.size(), 2) << trouble.notice().toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral(
        "Réglages non conservés : le dossier des réglages « /x/config/Parlio » est refusé (lien)")));
    EXPECT_TRUE(
        lines[1].startsWith(QStringLiteral("Parlio ne peut pas enregistrer dans « /x/data/Parlio »")));

    // Written again: the refusal stays, since it holds for the run.
    trouble.written(QStringLiteral("/x/data/Parlio/history.json"));
    EXPECT_TRUE(trouble.notice().startsWith(QStringLiteral("Réglages non conservés : ")));
    EXPECT_FALSE(trouble.notice().contains(QStringLiteral("/x/data")));
    trouble.dismiss();
    EXPECT_EQ(trouble.notice(), QString());
}

} // namespace
