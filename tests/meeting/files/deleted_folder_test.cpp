// A user deletes Parlio's data, settings and state folders while it runs (`rm -rf`), then goes
// on dictating and changing settings. Parlio makes each folder again at its name, or takes the
// one the user made again there, as at the start; where none can be had yet (the disk a link
// of the user's own leads to is gone), the changes wait in memory and land at the next try
// once it is back. After a restart, the history (the dictations from before the deletion,
// kept in memory, and those after), the kept recording, the statistics and the settings are
// all read back from the folders at their names.
#include "files_rig.h"

#include "audio/system_audio.h"
#include "platform/folders.h"
#include "platform/output_mute.h"
#include "platform/reset_registry.h"
#include "store/defaults.h"
#include "store/file_bytes.h"
#include "store/history_file.h"
#include "store/prefs.h"
#include "store/save_trouble.h"

#include "fakes/fake_clock.h"
#include "support/printers.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include <sys/stat.h>

namespace {

enum class AfterDeletion {
    NothingPutBack, // Parlio makes the folders again itself
    UserMakesThemAgain, // `mkdir -m 700` at each name before the next save
    LinkedDiskBackLater, // links of the user's own lead to a disk that is gone, then back
};

// One of the three folders: where the XDG folders put it, and where its files really are.
struct DeletedRoot {
    const char *label;
    QString place;
    QString folder;
};

QString deletedDisk()
{
    return test_support::tempHome() + QStringLiteral("/disque");
}

QList<DeletedRoot> deletedRoots(AfterDeletion after)
{
    QList<DeletedRoot> roots{
        {"data", platform::folders::supportPath(), {}},
        {"settings", qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Parlio"), {}},
        {"state", qEnvironmentVariable("XDG_STATE_HOME") + QStringLiteral("/Parlio"), {}},
    };
    for (DeletedRoot &root : roots) {
        if (after != AfterDeletion::LinkedDiskBackLater) {
            root.folder = root.place;
            continue;
        }
        root.folder = deletedDisk() + QStringLiteral("/Parlio-") + QString::fromLatin1(root.label);
        QDir().mkpath(root.folder);
        QDir().mkpath(QFileInfo(root.place).path());
        QFile::link(root.folder, root.place);
    }
    return roots;
}

mode_t deletedModeOf(const QString &path)
{
    struct stat info { };
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 07777;
}

QJsonObject settingsAt(const QString &folder)
{
    QFile file(folder + QStringLiteral("/settings.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

class DeletedFolderMadeAgain : public ::testing::TestWithParam<AfterDeletion> { };

TEST_P(DeletedFolderMadeAgain, TheRunsLaterWritesAreReadBackAfterARestart)
{
    const AfterDeletion after = GetParam();
    const QList<DeletedRoot> roots = deletedRoots(after);
    const QString data = roots.at(0).folder;
    const QString settings = roots.at(1).folder;
    const QString state = roots.at(2).folder;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const fakes::ManualClock clock(now);
    std::optional<QString> kept;
    {
        auto mute = std::make_unique<fakes::FakeOutputMute>();
        fakes::FakeOutputMute &output = *mute;
        platform::OutputMute::install(std::move(mute));
        output.defaultName = QStringLiteral("sortie");
        output.muted.insert(QStringLiteral("sortie"), false);
        store::SaveTrouble::shared().setRetryMs(100);

        // The start.
        Prefs::standard().setValue(QStringLiteral("vocabulary"), QStringLiteral("Parlio, Nimbo"));
        Store store(clock);
        store.add(files_rig::dictationAt(QStringLiteral("Avant"), now.addSecs(-60)));
        Store::flush();
        ASSERT_FALSE(platform::folders::stateDir().isEmpty());

        // `rm -rf` while Parlio runs.
        if (after == AfterDeletion::LinkedDiskBackLater) {
            ASSERT_TRUE(QDir(deletedDisk()).removeRecursively());
        } else {
            for (const DeletedRoot &root : roots)
                ASSERT_TRUE(QDir(root.folder).removeRecursively()) << root.label;
        }
        if (after == AfterDeletion::UserMakesThemAgain) {
            for (const DeletedRoot &root : roots) {
                ASSERT_TRUE(QDir().mkdir(root.folder)) << root.label;
                ::chmod(QFile::encodeName(root.folder).constData(), 0700);
            }
        }

        // The next saves.
        store.add(files_rig::dictationAt(QStringLiteral("Après"), now.addSecs(-30)));
        Prefs::standard().setValue(QStringLiteral("language"), QStringLiteral("en"));
        Store::flush();
        if (after == AfterDeletion::LinkedDiskBackLater) {
            // Nowhere to write yet: kept in memory, and the hub's notice says so. Then the
            // disk is back, without the folders the links lead to.
            EXPECT_TRUE(
                QTest::qWaitFor([] { return !store::SaveTrouble::shared().notice().isEmpty(); }, 20000));
            ASSERT_TRUE(QDir().mkdir(deletedDisk()));
        }
        const QStringList both{QStringLiteral("Après"), QStringLiteral("Avant")};
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return files_rig::historyTexts(data + QStringLiteral("/history.json")) == both
                    && settingsAt(settings).value(QStringLiteral("language")).toString()
                    == QStringLiteral("en");
            },
            20000))
            << "history: "
            << files_rig::historyTexts(data + QStringLiteral("/history.json")).join(u',').toStdString();
        EXPECT_TRUE(QTest::qWaitFor([] { return store::SaveTrouble::shared().notice().isEmpty(); }, 20000))
            << store::SaveTrouble::shared().notice().toStdString();

        // The rest of the run: a dictation with its recording kept, the sound muted.
        const QString scratch = platform::folders::scratchDir();
        ASSERT_TRUE(files_rig::writeRecording(scratch + QStringLiteral("/parlio.m4a"), false));
        Dictation last = files_rig::dictationAt(QStringLiteral("Enfin"), now);
        last.audio = Store::keepAudio(scratch + QStringLiteral("/parlio.m4a"), last.id);
        kept = last.audio;
        store.add(last);
        SystemAudio::mute();
        Store::flush();
        QFile marker(state + QStringLiteral("/parlio-son-coupe"));
        EXPECT_TRUE(marker.open(QIODevice::ReadOnly)) << "the mute marker is not in the state folder";
        EXPECT_EQ(marker.readAll(), QByteArray("sortie"));
        SystemAudio::restore();
        Store::flush();
    }
    ASSERT_TRUE(kept) << "the recording was not kept";
    for (const DeletedRoot &root : roots) {
        EXPECT_EQ(deletedModeOf(root.folder), 0700u) << root.label;
        EXPECT_EQ(QFileInfo(root.place).isSymLink(), after == AfterDeletion::LinkedDiskBackLater)
            << root.label;
    }

    // The run ends, and Parlio starts again: it reads the folders at their names.
    platform::resets::undoAll();
    const Store store(clock);
    const QStringList texts = files_rig::sortedTexts(store.items());
    EXPECT_EQ(
        texts, QStringList({QStringLiteral("Après"), QStringLiteral("Avant"), QStringLiteral("Enfin")}));
    EXPECT_TRUE(store.audioFiles().contains(*kept));
    EXPECT_TRUE(QFileInfo(data + QStringLiteral("/audio/") + *kept).isFile());
    EXPECT_EQ(store.stats().all.count, 3);
    EXPECT_EQ(Prefs::vocabulary(), QStringLiteral("Parlio, Nimbo")) << "the settings from before are lost";
    EXPECT_EQ(Prefs::language(), QStringLiteral("en"));
}

INSTANTIATE_TEST_SUITE_P(Deletions, DeletedFolderMadeAgain,
    ::testing::Values(AfterDeletion::NothingPutBack, AfterDeletion::UserMakesThemAgain,
        AfterDeletion::LinkedDiskBackLater));

} // namespace
