// A user keeps Parlio's data, settings and state folders in a shared folder that every user may
// write in (no sticky bit), through links of their own. Parlio starts and judges its folders;
// then another user renames each of them and makes a folder of their own at its name. Every
// later write of the run goes to the folder Parlio judged, under its new name: nothing lands
// in the other user's folders, and nothing written or read before the swap is lost. The same
// holds for folders at their own names, with no link.
#include "files_rig.h"

#include "account/session_store.h"
#include "account/stats_sync_files.h"
#include "account/stored_session.h"
#include "audio/system_audio.h"
#include "meeting/meeting_store.h"
#include "platform/folders.h"
#include "platform/output_mute.h"
#include "store/defaults.h"
#include "store/file_bytes.h"
#include "store/history_file.h"
#include "store/prefs.h"

#include "fakes/fake_clock.h"
#include "support/printers.h"
#include "support/scratch_places.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

#include <sys/stat.h>

namespace {

enum class SwappedLayout {
    OwnLinkToASharedFolder, // the user: links of their own into a folder open to all
    FolderAtItsName, // the folders themselves at the XDG folders' names
};

// One of the three folders: where the XDG folders put it, and where its files really are.
struct SwappedRoot {
    const char *label;
    QString place;
    QString folder;

    QString moved() const { return folder + QStringLiteral("-deplace"); }
};

QList<SwappedRoot> swappedRoots(SwappedLayout layout)
{
    QList<SwappedRoot> roots{
        {"data", platform::folders::supportPath(), {}},
        {"settings", qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Parlio"), {}},
        {"state", qEnvironmentVariable("XDG_STATE_HOME") + QStringLiteral("/Parlio"), {}},
    };
    const QString shared = test_support::tempHome() + QStringLiteral("/disque/partage");
    for (SwappedRoot &root : roots) {
        if (layout == SwappedLayout::FolderAtItsName) {
            root.folder = root.place;
            continue;
        }
        root.folder = shared + QStringLiteral("/Parlio-") + QString::fromLatin1(root.label);
        QDir().mkpath(root.folder);
        ::chmod(QFile::encodeName(root.folder).constData(), 0700);
        QDir().mkpath(QFileInfo(root.place).path());
        QFile::link(root.folder, root.place);
    }
    if (layout == SwappedLayout::OwnLinkToASharedFolder) {
        ::chmod(QFile::encodeName(shared).constData(), 0777);
        if (test_support::canGiveAway())
            test_support::giveAway(shared);
    }
    return roots;
}

// What the other user does: `mv Parlio Parlio-deplace; mkdir Parlio`, their folder open to all.
bool swapAway(const SwappedRoot &root)
{
    if (!QDir().rename(root.folder, root.moved()) || !QDir().mkdir(root.folder))
        return false;
    ::chmod(QFile::encodeName(root.folder).constData(), 0777);
    return !test_support::canGiveAway() || test_support::giveAway(root.folder);
}

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

QStringList storeTexts(const Store &store)
{
    const QStringList texts = files_rig::sortedTexts(store.items());
    return texts;
}

QJsonObject settingsIn(const QString &folder)
{
    QFile file(folder + QStringLiteral("/settings.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

class SwappedFolder : public ::testing::TestWithParam<SwappedLayout> { };

TEST_P(SwappedFolder, EveryLaterWriteLandsInTheFolderJudgedAtTheStart)
{
    const QList<SwappedRoot> roots = swappedRoots(GetParam());
    auto mute = std::make_unique<fakes::FakeOutputMute>();
    fakes::FakeOutputMute &output = *mute;
    platform::OutputMute::install(std::move(mute));
    output.defaultName = QStringLiteral("sortie");
    output.muted.insert(QStringLiteral("sortie"), false);
    fakes::FakeSecretStore secrets;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const fakes::ManualClock clock(now);

    // The start: the settings read and changed, the history opened and a dictation kept, the
    // state folder claimed (as the single-instance lock does).
    Prefs::standard().setValue(QStringLiteral("vocabulary"), QStringLiteral("Parlio, Nimbo"));
    Store store(clock);
    store.add(files_rig::dictationAt(QStringLiteral("Avant"), now.addSecs(-60)));
    Store::flush();
    ASSERT_FALSE(platform::folders::stateDir().isEmpty());

    for (const SwappedRoot &root : roots)
        ASSERT_TRUE(swapAway(root)) << root.label;

    // The rest of the run.
    Prefs::standard().setValue(QStringLiteral("language"), QStringLiteral("en"));
    const QString scratch = platform::folders::scratchDir();
    ASSERT_TRUE(files_rig::writeRecording(scratch + QStringLiteral("/parlio.m4a"), false));
    Dictation after = files_rig::dictationAt(QStringLiteral("Après"), now);
    after.audio = Store::keepAudio(scratch + QStringLiteral("/parlio.m4a"), after.id);
    EXPECT_TRUE(after.audio) << "the recording was not kept";
    store.add(after);
    MeetingStore meetings(clock);
    Meeting meeting;
    meeting.date = 787654321.5;
    meetings.upsert(meeting);
    SessionStore(&secrets).save(StoredSession{QStringLiteral("access-1"), QStringLiteral("refresh-1"),
        now.addSecs(3600), QStringLiteral("ana@example.org"), QStringLiteral("u-1"), QStringLiteral("Ana")});
    stats_sync_files::writePending(stats_sync_files::pendingPath(), {{QStringLiteral("2026-03-10")}, true});
    SystemAudio::mute();
    Store::flush();
    MeetingStore::flush();

    for (const SwappedRoot &root : roots)
        EXPECT_EQ(entriesOf(root.folder), QStringList())
            << root.label << ": written in the other user's folder";

    const QString data = roots.at(0).moved();
    EXPECT_EQ(files_rig::historyTexts(data + QStringLiteral("/history.json")),
        QStringList({QStringLiteral("Après"), QStringLiteral("Avant")}));
    EXPECT_EQ(storeTexts(store), QStringList({QStringLiteral("Après"), QStringLiteral("Avant")}));
    for (const QString &name : QStringList{QStringLiteral("stats.json"), QStringLiteral("stats-envoi.json"),
             QStringLiteral("meetings.json"), QStringLiteral("session.json"),
             QStringLiteral("audio/") + after.audio.value_or(QString())})
        EXPECT_TRUE(QFileInfo(data + u'/' + name).isFile()) << name.toStdString();

    const QJsonObject settings = settingsIn(roots.at(1).moved());
    EXPECT_EQ(settings.value(QStringLiteral("vocabulary")).toString(), QStringLiteral("Parlio, Nimbo"));
    EXPECT_EQ(settings.value(QStringLiteral("language")).toString(), QStringLiteral("en"));
    EXPECT_EQ(Prefs::vocabulary(), QStringLiteral("Parlio, Nimbo")) << "what was read before is lost";

    QFile marker(roots.at(2).moved() + QStringLiteral("/parlio-son-coupe"));
    ASSERT_TRUE(marker.open(QIODevice::ReadOnly));
    EXPECT_EQ(marker.readAll(), QByteArray("sortie"));
    SystemAudio::restore();
}

INSTANTIATE_TEST_SUITE_P(Layouts, SwappedFolder,
    ::testing::Values(SwappedLayout::OwnLinkToASharedFolder, SwappedLayout::FolderAtItsName));

} // namespace
