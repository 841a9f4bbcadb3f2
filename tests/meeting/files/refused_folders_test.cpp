// Each folder Parlio owns in turn is a link to another program's folder of old things: a
// whole run (start, dictation, purge, meeting, statistics, settings) leaves every entry of
// that folder as it was, says once in the log that the folder is refused, and the dictation
// is still recorded, without its recording kept and with the reason shown. Links inside the
// data folder and at the scratch folder's name are refused whatever they lead to; at the data,
// settings and state folders' names, the user's own link is followed only to a folder of the
// user's that nobody else may write in, so there the link leads to another user's folder or
// to an open one, or is another user's.
#include "files_rig.h"

#include "meeting/meeting_store.h"
#include "platform/folders.h"
#include "platform/output_mute.h"

#include "support/folder_snapshot.h"
#include "support/scratch_places.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <mutex>
#include <ostream>

#include <sys/stat.h>

namespace {

// What the link at Parlio's folder is and leads to.
enum class Leads {
    ToTheUsersFolder, // the user's own link to a folder of the user's, readable by others
    ToAnotherUsersFolder,
    ToAnOpenFolder, // every user may write in it
    AnotherUsersLink, // to a folder of the user's
};

struct RefusedFolder {
    const char *name;
    // Where Parlio's folder is: under the folder this environment variable names.
    const char *base;
    const char *below;
    Leads leads = Leads::ToTheUsersFolder;

    QString place() const { return qEnvironmentVariable(base) + QString::fromLatin1(below); }
};

void PrintTo(const RefusedFolder &folder, std::ostream *os)
{
    *os << folder.name;
}

QString underData(const char *name)
{
    return qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Parlio") + QString::fromLatin1(name);
}

// The log lines of the run, to count what it says about the refused folder.
std::mutex logMutex;
QStringList logged;
QtMessageHandler previousHandler = nullptr;

void keepLogLine(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    {
        const std::lock_guard lock(logMutex);
        logged.append(message);
    }
    if (previousHandler)
        previousHandler(type, context, message);
}

class RefusedFolders : public ::testing::TestWithParam<RefusedFolder> {
protected:
    void SetUp() override
    {
        auto mute = std::make_unique<fakes::FakeOutputMute>();
        output_ = mute.get();
        platform::OutputMute::install(std::move(mute));
        logged.clear();
        previousHandler = qInstallMessageHandler(keepLogLine);
    }
    void TearDown() override { qInstallMessageHandler(previousHandler); }

    fakes::FakeSecretStore secrets_;
    fakes::FakeOutputMute *output_ = nullptr;
};

TEST_P(RefusedFolders, ARunLeavesEverythingInTheLinkedFolderAsItWas)
{
    const RefusedFolder &folder = GetParam();
    const QString place = folder.place();
    test_support::LinkedOldThings linked(
        place, test_support::tempHome() + QStringLiteral("/autre-programme"));
    ASSERT_TRUE(linked.linked);
    if (folder.leads != Leads::ToTheUsersFolder) {
        if (folder.leads != Leads::ToAnOpenFolder && !test_support::canGiveAway())
            GTEST_SKIP() << "only root can give a folder to another user";
        const bool made = folder.leads == Leads::ToAnotherUsersFolder ? test_support::giveAway(linked.outside)
            : folder.leads == Leads::AnotherUsersLink
            ? test_support::giveAway(place)
            : ::chmod(QFile::encodeName(linked.outside).constData(), 0777) == 0;
        ASSERT_TRUE(made);
        linked.before = test_support::folderSnapshot(linked.outside);
    }

    const files_rig::Run run = files_rig::runParlio(QDateTime::currentDateTimeUtc(), secrets_, *output_);

    EXPECT_EQ(test_support::folderSnapshot(linked.outside), linked.before);
    EXPECT_TRUE(QFileInfo(place).isSymLink()) << "the link itself was replaced";
    EXPECT_TRUE(run.takeRecorded) << "a take has a folder whichever folder is refused";
    const QStringList said = logged.filter(QStringLiteral("dossier refusé"));
    EXPECT_EQ(said.filter(place).size(), 1) << said.join(u'\n').toStdString();
    // Only that folder and those it holds are refused: the rest of the run goes on.
    EXPECT_EQ(said.size(), 1) << said.join(u'\n').toStdString();
    if (place == platform::folders::supportPath()) {
        EXPECT_TRUE(run.store->refused());
        EXPECT_TRUE(run.store->keptAudioOff().startsWith(
            QStringLiteral("Historique, statistiques et enregistrements non conservés : ")))
            << run.store->keptAudioOff().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(InsideOrScratch, RefusedFolders,
    ::testing::Values(RefusedFolder{"audio", "XDG_DATA_HOME", "/Parlio/audio"},
        RefusedFolder{"reunions", "XDG_DATA_HOME", "/Parlio/reunions"},
        RefusedFolder{"models", "XDG_DATA_HOME", "/Parlio/models"},
        RefusedFolder{"backend-local", "XDG_DATA_HOME", "/Parlio/backend-local"},
        RefusedFolder{"scratch", "XDG_RUNTIME_DIR", "/parlio"}));

INSTANTIATE_TEST_SUITE_P(OwnLinkLeadingElsewhere, RefusedFolders,
    ::testing::Values(
        RefusedFolder{"support to another user's", "XDG_DATA_HOME", "/Parlio", Leads::ToAnotherUsersFolder},
        RefusedFolder{"support to an open folder", "XDG_DATA_HOME", "/Parlio", Leads::ToAnOpenFolder},
        RefusedFolder{"support by another user", "XDG_DATA_HOME", "/Parlio", Leads::AnotherUsersLink},
        RefusedFolder{
            "settings to another user's", "XDG_CONFIG_HOME", "/Parlio", Leads::ToAnotherUsersFolder},
        RefusedFolder{"settings to an open folder", "XDG_CONFIG_HOME", "/Parlio", Leads::ToAnOpenFolder},
        RefusedFolder{"state to another user's", "XDG_STATE_HOME", "/Parlio", Leads::ToAnotherUsersFolder}));

class RefusedFolderSays : public RefusedFolders { };

// With the audio folder a link, the dictation is recorded and kept in the history, without
// its recording, and the history page's store says why; the meetings' folder refused, a
// meeting says why it cannot record.
TEST_F(RefusedFolderSays, TheTakeStillRecordsWithKeptAudioOffAndTheReasonShown)
{
    const QString outside = test_support::tempHome() + QStringLiteral("/autre-programme");
    test_support::fillWithOldThings(outside);
    ASSERT_TRUE(QDir().mkpath(underData("")));
    ASSERT_TRUE(QFile::link(outside, underData("/audio")));

    const files_rig::Run run = files_rig::runParlio(QDateTime::currentDateTimeUtc(), secrets_, *output_);
    EXPECT_TRUE(run.takeRecorded);
    EXPECT_FALSE(run.kept);
    ASSERT_FALSE(run.store->items().isEmpty());
    EXPECT_EQ(run.store->items().first().raw, QStringLiteral("Bonjour à tous"));
    EXPECT_FALSE(run.store->items().first().audio);
    EXPECT_EQ(run.store->keptAudioOff(),
        QStringLiteral("Enregistrements non conservés : le dossier audio est un lien."));
    EXPECT_TRUE(run.meetingRecorded) << "the meetings' folder is another";
    EXPECT_EQ(MeetingStore::recordingsRefusal(), QString());
}

TEST_F(RefusedFolderSays, AMeetingSaysWhyItCannotRecord)
{
    const QString outside = test_support::tempHome() + QStringLiteral("/autre-programme");
    ASSERT_TRUE(QDir().mkpath(outside));
    ASSERT_TRUE(QDir().mkpath(underData("")));
    ASSERT_TRUE(QFile::link(outside, underData("/reunions")));

    const files_rig::Run run = files_rig::runParlio(QDateTime::currentDateTimeUtc(), secrets_, *output_);
    EXPECT_FALSE(run.meetingRecorded);
    EXPECT_EQ(MeetingStore::recordingsRefusal(), QStringLiteral("Le dossier des réunions est un lien"));
    EXPECT_TRUE(run.kept) << "the audio folder is another";
    EXPECT_EQ(run.store->keptAudioOff(), QString());
    EXPECT_TRUE(QDir(outside).isEmpty());
}

} // namespace
