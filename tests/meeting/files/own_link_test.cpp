// A user who keeps Parlio's data and settings on another disk puts links of their own at
// the folders' names: two launches later, the history, the statistics, the session and the
// settings are all still there, written in the folders the links lead to.
#include "files_rig.h"

#include "account/session_store.h"
#include "platform/folders.h"
#include "platform/output_mute.h"
#include "platform/reset_registry.h"
#include "store/prefs.h"

#include "fakes/fake_clock.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include <sys/stat.h>

namespace {

mode_t modeOf(const QString &path)
{
    struct stat info { };
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 07777;
}

// A folder made by hand on the other disk, readable by everyone as a new folder is.
QString folderOnTheDisk(const QString &name)
{
    const QString folder = test_support::tempHome() + QStringLiteral("/disque/") + name;
    QDir().mkpath(folder);
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    return folder;
}

bool linkAt(const QString &place, const QString &folder)
{
    return QDir().mkpath(QFileInfo(place).path()) && QFile::link(folder, place);
}

TEST(OwnLinkFolders, KeepHistoryStatisticsAndTheSessionAcrossTwoLaunches)
{
    const QString data = folderOnTheDisk(QStringLiteral("donnees-parlio"));
    const QString settings = folderOnTheDisk(QStringLiteral("reglages-parlio"));
    const QString dataPlace = platform::folders::supportPath();
    const QString settingsPlace = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Parlio");
    ASSERT_TRUE(linkAt(dataPlace, data));
    ASSERT_TRUE(linkAt(settingsPlace, settings));
    fakes::FakeSecretStore secrets;
    const QDateTime now = QDateTime::currentDateTimeUtc();

    Stats counted;
    std::optional<QString> kept;
    {
        auto mute = std::make_unique<fakes::FakeOutputMute>();
        fakes::FakeOutputMute &output = *mute;
        platform::OutputMute::install(std::move(mute));
        const files_rig::Run first = files_rig::runParlio(now, secrets, output);
        EXPECT_FALSE(first.store->refused());
        EXPECT_EQ(first.store->keptAudioOff(), QString());
        counted = first.store->stats();
        kept = first.kept;
    }
    ASSERT_TRUE(kept);
    // The first launch ends: nothing of it stays in the process.
    platform::resets::undoAll();

    for (const QString &place : {dataPlace, settingsPlace})
        EXPECT_TRUE(QFileInfo(place).isSymLink()) << place.toStdString() << ": the link was replaced";
    for (const QString &name : {QStringLiteral("history.json"), QStringLiteral("stats.json"),
             QStringLiteral("session.json"), QStringLiteral("meetings.json")})
        EXPECT_TRUE(QFileInfo(data + u'/' + name).isFile()) << name.toStdString();
    EXPECT_TRUE(QFileInfo(settings + QStringLiteral("/settings.json")).isFile());
    EXPECT_EQ(modeOf(data), 0700u);
    EXPECT_EQ(modeOf(settings), 0700u);

    // The second launch.
    const fakes::ManualClock clock(now.addSecs(60));
    const Store store(clock);
    ASSERT_EQ(store.items().size(), 1);
    EXPECT_EQ(store.items().first().raw, QStringLiteral("Bonjour à tous"));
    EXPECT_EQ(store.items().first().audio, kept);
    EXPECT_TRUE(store.audioFiles().contains(*kept));
    EXPECT_TRUE(QFileInfo(data + QStringLiteral("/audio/") + *kept).isFile());
    // The purged dictation still counts: the statistics were read, not rebuilt from the
    // history.
    EXPECT_EQ(counted.all.count, 2);
    EXPECT_EQ(store.stats().all, counted.all);
    const std::optional<StoredSession> session = SessionStore(&secrets).load();
    ASSERT_TRUE(session);
    EXPECT_EQ(session->email, QStringLiteral("ana@example.org"));
    EXPECT_EQ(Prefs::vocabulary(), QStringLiteral("Parlio, Nimbo"));
}

} // namespace
