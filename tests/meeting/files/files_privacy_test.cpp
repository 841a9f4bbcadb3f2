// Everything Parlio leaves in its folders is its user's alone: 0600 files, 0700 folders, from
// the moment each is made (under a umask that would give everybody everything), and what an
// older version left wider is narrowed at the next start.
#include "files_rig.h"

#include "meeting/launch_tidy.h"
#include "platform/output_mute.h"
#include "store/file_writer.h"

#include "support/file_mode.h"
#include "support/folder_snapshot.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class FilesPrivacy : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto mute = std::make_unique<fakes::FakeOutputMute>();
        output_ = mute.get();
        platform::OutputMute::install(std::move(mute));
    }

    fakes::FakeSecretStore secrets_;
    fakes::FakeOutputMute *output_ = nullptr;
};

TEST_F(FilesPrivacy, EveryFileAndFolderOfARunIsPrivateWhateverTheUmask)
{
    const mode_t umaskBefore = ::umask(0);
    const files_rig::Run run = files_rig::runParlio(QDateTime::currentDateTimeUtc(), secrets_, *output_);
    ::umask(umaskBefore);

    // The run made what it should, so the walk below has the files to look at.
    ASSERT_TRUE(run.takeRecorded);
    ASSERT_TRUE(run.kept);
    ASSERT_TRUE(run.meetingRecorded);
    ASSERT_TRUE(run.backendStarted);
    ASSERT_TRUE(run.modelMarked);
    ASSERT_TRUE(run.liveFolder && run.gapFolder);
    const QString support = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Parlio");
    for (const char *made : {"/history.json", "/stats.json", "/meetings.json", "/session.json",
             "/stats-envoi.json", "/stats-autres.json", "/reunions", "/audio", "/models", "/backend-local"})
        ASSERT_TRUE(QFileInfo::exists(support + QString::fromLatin1(made))) << made;
    ASSERT_EQ(QDir(support + QStringLiteral("/reunions")).entryList(QDir::Files).size(), 2);
    ASSERT_TRUE(
        QFile::exists(qEnvironmentVariable("XDG_STATE_HOME") + QStringLiteral("/Parlio/parlio-son-coupe")));
    ASSERT_TRUE(
        QFile::exists(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Parlio/settings.json")));

    for (const QString &root : files_rig::ownedRoots())
        EXPECT_EQ(files_rig::notPrivate(root), QStringList()) << root.toStdString();
}

// What older versions wrote with the umask's modes, or a user copied in, is narrowed at the
// next start; temporaries of writes a kill interrupted are gone.
TEST_F(FilesPrivacy, AStartNarrowsWhatOlderRunsLeftWideAndRemovesInterruptedWrites)
{
    const QString support = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Parlio");
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Parlio");
    const QString state = qEnvironmentVariable("XDG_STATE_HOME") + QStringLiteral("/Parlio");
    const QStringList wide{support + QStringLiteral("/meetings.json"),
        support + QStringLiteral("/stats-envoi.json"),
        support + QStringLiteral("/audio/0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D.m4a"),
        support + QStringLiteral("/reunions/0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D-micro.m4a"),
        support + QStringLiteral("/models/base/ggml-base.bin"), support + QStringLiteral("/models/base.ok"),
        support + QStringLiteral("/backend-local/account.json"), config + QStringLiteral("/settings.json"),
        state + QStringLiteral("/parlio-son-coupe")};
    const QStringList interrupted{support + QStringLiteral("/meetings.json.parlio-Ab12Cd"),
        support + QStringLiteral("/history.json.parlio-Ab12Cd"),
        support + QStringLiteral("/stats.json.parlio-Ab12Cd"),
        support + QStringLiteral("/session.json.parlio-Ab12Cd"),
        support + QStringLiteral("/stats-envoi.json.parlio-Ab12Cd"),
        support + QStringLiteral("/stats-autres.json.parlio-Ab12Cd"),
        config + QStringLiteral("/settings.json.parlio-Ab12Cd")};
    for (const QString &path : wide + interrupted) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[]");
        file.close();
        ::chmod(QFile::encodeName(path).constData(), 0664);
    }
    // The kill was a while ago: a temporary changed in the last minutes may be a write under way.
    for (const QString &path : interrupted)
        test_support::ageEntry(path, 3600);
    for (const QString &folder :
        QStringList{support, support + QStringLiteral("/audio"), support + QStringLiteral("/reunions"),
            support + QStringLiteral("/models"), support + QStringLiteral("/models/base"), config, state})
        ::chmod(QFile::encodeName(folder).constData(), 0755);

    launch_tidy::run();
    store::FileWriter::shared().flush();

    for (const QString &path : interrupted)
        EXPECT_FALSE(QFile::exists(path)) << path.toStdString();
    for (const QString &path : wide)
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
    for (const QString &root : files_rig::ownedRoots())
        EXPECT_EQ(files_rig::notPrivate(root), QStringList()) << root.toStdString();
}

// The data, settings and state folders may be the user's own links to a folder that holds the
// user's other files (a synced folder, a web site): a start narrows the folder itself and
// what Parlio writes there, and every other entry keeps the mode the user gave it.
struct TidyPlace {
    const char *base; // the XDG folder Parlio's folder is in
    // Parlio's own files there, with the folders on their way.
    QStringList own;
};

// The user's own things beside Parlio's, some under names close to Parlio's.
struct UsersEntry {
    const char *path;
    bool folder;
    int mode;
};

const UsersEntry usersEntries[]
    = {{"pub", true, 0755}, {"pub/index.html", false, 0644}, {"shared", true, 0755},
        {"shared/doc.txt", false, 0644}, {"script.sh", false, 0755}, {"history.json.old", false, 0644},
        {"history.json.backup", false, 0644}, {"settings.json~", false, 0664}, {"audio-2019", true, 0775}};

class FilesTidyLeavesOthers : public FilesPrivacy, public ::testing::WithParamInterface<TidyPlace> { };

TEST_P(FilesTidyLeavesOthers, OnlyParliosOwnEntriesAreNarrowed)
{
    const TidyPlace &place = GetParam();
    const QString sync = test_support::tempHome() + QStringLiteral("/disque/Sync");
    QStringList ownFolders;
    for (const QString &name : place.own) {
        for (QString above = QFileInfo(name).path(); above != QStringLiteral(".");
             above = QFileInfo(above).path())
            ownFolders.append(above);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(sync + u'/' + name).path()));
        QFile file(sync + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        ASSERT_TRUE(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner
            | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    }
    for (const QString &folder : ownFolders + QStringList{QString()})
        ASSERT_EQ(::chmod(QFile::encodeName(sync + u'/' + folder).constData(), 0755), 0);
    for (const UsersEntry &entry : usersEntries) {
        const QString path = sync + u'/' + QString::fromLatin1(entry.path);
        if (entry.folder) {
            ASSERT_TRUE(QDir().mkpath(path));
        } else {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode_t(entry.mode)), 0);
    }
    const QString link = qEnvironmentVariable(place.base) + QStringLiteral("/Parlio");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(link).path()));
    ASSERT_TRUE(QFile::link(sync, link));

    launch_tidy::run();
    store::FileWriter::shared().flush();

    EXPECT_EQ(test_support::modeOf(sync), 0700);
    for (const UsersEntry &entry : usersEntries)
        EXPECT_EQ(test_support::modeOf(sync + u'/' + QString::fromLatin1(entry.path)), entry.mode)
            << entry.path;
    for (const QString &name : place.own)
        EXPECT_EQ(test_support::modeOf(sync + u'/' + name), 0600) << name.toStdString();
    for (const QString &folder : ownFolders)
        EXPECT_EQ(test_support::modeOf(sync + u'/' + folder), 0700) << folder.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Places, FilesTidyLeavesOthers,
    ::testing::Values(
        TidyPlace{"XDG_DATA_HOME",
            {QStringLiteral("history.json"), QStringLiteral("stats.json"), QStringLiteral("session.json"),
                QStringLiteral("meetings-illisible-1780000000.json"),
                QStringLiteral("stats.json.parlio-AbC123"),
                QStringLiteral("audio/0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D.m4a"),
                QStringLiteral("reunions/0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D-micro.m4a"),
                QStringLiteral("models/base/ggml-base.bin"), QStringLiteral("models/base.ok"),
                QStringLiteral("backend-local/compte.json")}},
        TidyPlace{"XDG_CONFIG_HOME",
            {QStringLiteral("settings.json"), QStringLiteral("fr.lunafab.parlio.demo.json"),
                QStringLiteral("settings-illisible-1780000000-2.json")}},
        TidyPlace{
            "XDG_STATE_HOME", {QStringLiteral("parlio-son-coupe"), QStringLiteral("instance-0a1b2c")}}));

} // namespace
