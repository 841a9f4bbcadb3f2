// Output muting against a fake mute switch: what is muted, remembered and restored.
#include "audio/system_audio.h"

#include "fakes/fake_output_mute.h"
#include "platform/folders.h"
#include "platform/output_mute.h"
#include "store/defaults.h"
#include "store/prefs.h"

#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

using fakes::FakeOutputMute;
using Line = FakeOutputMute::Line;

namespace {

class SystemAudioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto owned = std::make_unique<FakeOutputMute>();
        output = owned.get();
        platform::OutputMute::install(std::move(owned));
        output->muted = {{QStringLiteral("speakers"), false}, {QStringLiteral("hdmi"), false}};
        output->defaultName = QStringLiteral("speakers");
    }
    static bool restoreKey()
    {
        return Prefs::standard().boolean(QStringLiteral("muteRestore")).value_or(false);
    }
    static QString marker()
    {
        QFile file(SystemAudio::markerPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    FakeOutputMute *output = nullptr;
};

TEST_F(SystemAudioTest, MutingRemembersTheOutputAndStartsOneWatchdog)
{
    SystemAudio::mute();
    EXPECT_TRUE(output->muted.value(QStringLiteral("speakers")));
    EXPECT_TRUE(restoreKey());
    const QString inTheStateFolder
        = qEnvironmentVariable("XDG_STATE_HOME") + QStringLiteral("/Parlio/parlio-son-coupe");
    EXPECT_EQ(platform::folders::knownPath(SystemAudio::markerPath()), inTheStateFolder);
    EXPECT_EQ(marker(), QStringLiteral("speakers"));
    ASSERT_EQ(output->watchdogs.size(), 1);
    EXPECT_EQ(output->watchdogs[0].pid, QCoreApplication::applicationPid());
    // The marker the run wrote, through the state folder it holds.
    EXPECT_EQ(output->watchdogs[0].marker, SystemAudio::markerPath());
    EXPECT_EQ(output->watchdogs[0].sink, QStringLiteral("speakers"));

    SystemAudio::mute();
    EXPECT_EQ(output->watchdogs.size(), 1) << "a second mute changes nothing";
    EXPECT_EQ(output->writes.size(), 1);
}

TEST_F(SystemAudioTest, TheKeyLivesInTheStandardSettingsEvenInDemoMode)
{
    Prefs::useDemoDefaults();
    SystemAudio::mute();
    EXPECT_TRUE(restoreKey());
    EXPECT_FALSE(Prefs::d().contains(QStringLiteral("muteRestore")));
    SystemAudio::restore();
    EXPECT_FALSE(Prefs::standard().contains(QStringLiteral("muteRestore")));
}

TEST_F(SystemAudioTest, RestoreUnmutesTheOutputItMutedEvenAfterTheDefaultChanged)
{
    SystemAudio::mute();
    output->defaultName = QStringLiteral("hdmi");
    output->muted[QStringLiteral("hdmi")] = true; // the user mutes the new default meanwhile
    SystemAudio::restore();
    EXPECT_FALSE(output->muted.value(QStringLiteral("speakers")));
    EXPECT_TRUE(output->muted.value(QStringLiteral("hdmi"))) << "the user's mute stays";
    EXPECT_FALSE(Prefs::standard().contains(QStringLiteral("muteRestore")));
    EXPECT_FALSE(QFile::exists(SystemAudio::markerPath()));
    ASSERT_EQ(output->watchdogs.size(), 1);
    EXPECT_EQ(*output->watchdogs[0].line, Line::stoodDown) << "the watchdog is told the sound is back";
}

// The marker goes before restore() returns; the setting's file is rewritten off the main
// thread. A run killed in between leaves the setting without its marker, which the next
// launch reads as "already unmuted", and a relaunch in this process finds the setting gone.
TEST_F(SystemAudioTest, AfterRestoreTheNextLaunchFindsNothingToUnmute)
{
    SystemAudio::mute();
    ASSERT_TRUE(QFile::exists(SystemAudio::markerPath()));
    SystemAudio::restore();
    EXPECT_FALSE(QFile::exists(SystemAudio::markerPath()));
    EXPECT_FALSE(Prefs::standard().contains(QStringLiteral("muteRestore")));

    // The kill before the file's rewrite: the setting still there, the marker gone.
    Prefs::standard().setValue(QStringLiteral("muteRestore"), true);
    output->writes.clear();
    SystemAudio::restoreAfterCrash();
    EXPECT_TRUE(output->writes.isEmpty());

    SystemAudio::mute();
    SystemAudio::restore();
    output->writes.clear();
    Prefs::resetForTesting();
    EXPECT_FALSE(Prefs::standard().contains(QStringLiteral("muteRestore")));
    SystemAudio::restoreAfterCrash();
    EXPECT_TRUE(output->writes.isEmpty());
}

TEST_F(SystemAudioTest, AnOutputTheUserMutedIsLeftAloneAndStaysMuted)
{
    output->muted[QStringLiteral("speakers")] = true;
    SystemAudio::mute();
    EXPECT_TRUE(output->writes.isEmpty());
    EXPECT_TRUE(output->watchdogs.isEmpty());
    EXPECT_FALSE(restoreKey());
    EXPECT_FALSE(QFile::exists(SystemAudio::markerPath()));
    SystemAudio::restore();
    EXPECT_TRUE(output->muted.value(QStringLiteral("speakers")));
}

TEST_F(SystemAudioTest, AFailedMuteLeavesNoTrace)
{
    output->refuseWrites = true;
    SystemAudio::mute();
    EXPECT_FALSE(restoreKey());
    EXPECT_FALSE(QFile::exists(SystemAudio::markerPath()));
    ASSERT_EQ(output->watchdogs.size(), 1);
    EXPECT_EQ(*output->watchdogs[0].line, Line::stoodDown) << "the watchdog, started first, ends";
    EXPECT_FALSE(SystemAudio::holding());
    output->defaultName.reset();
    output->refuseWrites = false;
    SystemAudio::mute();
    EXPECT_EQ(output->writes.size(), 1) << "no default output: nothing tried";
}

TEST_F(SystemAudioTest, RestoreWithoutAMuteOfThisRunDoesNothing)
{
    Prefs::standard().setValue(QStringLiteral("muteRestore"), true);
    QFile file(SystemAudio::markerPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("speakers");
    file.close();
    output->muted[QStringLiteral("speakers")] = true;
    SystemAudio::restore();
    EXPECT_TRUE(output->writes.isEmpty());
    EXPECT_TRUE(restoreKey());
}

TEST_F(SystemAudioTest, AfterACrashTheMarkedOutputIsUnmutedOnlyWhileTheMarkerRemains)
{
    struct Case {
        bool key;
        std::optional<QByteArray> marker;
        QList<QPair<QString, bool>> writes;
    };
    const QList<Case> cases{
        {true, QByteArray("hdmi"), {{QStringLiteral("hdmi"), false}}},
        {true, std::nullopt, {}}, // the watchdog already unmuted
        {true, QByteArray(), {{QStringLiteral("speakers"), false}}}, // no name: the default
        {false, QByteArray("hdmi"), {{QStringLiteral("hdmi"), false}}}, // killed before the setting
        {false, std::nullopt, {}}, // nothing left over
    };
    for (const Case &c : cases) {
        output->writes.clear();
        if (c.key)
            Prefs::standard().setValue(QStringLiteral("muteRestore"), true);
        else
            Prefs::standard().remove(QStringLiteral("muteRestore"));
        QFile::remove(SystemAudio::markerPath());
        if (c.marker) {
            QFile file(SystemAudio::markerPath());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(*c.marker);
        }
        SystemAudio::restoreAfterCrash();
        EXPECT_EQ(output->writes, c.writes);
        if (c.key || c.marker) {
            EXPECT_FALSE(Prefs::standard().contains(QStringLiteral("muteRestore")));
            EXPECT_FALSE(QFile::exists(SystemAudio::markerPath()));
        }
    }
}

// Killed the instant the output goes silent, a run must already have left its way back.
TEST_F(SystemAudioTest, TheMarkerAndTheWatchdogExistBeforeTheOutputIsMuted)
{
    bool markerAtMute = false;
    qsizetype watchdogsAtMute = 0;
    output->onWrite = [&](const QString &, bool muted) {
        if (!muted)
            return;
        markerAtMute = marker() == QStringLiteral("speakers");
        watchdogsAtMute = output->watchdogs.size();
    };
    SystemAudio::mute();
    EXPECT_TRUE(output->muted.value(QStringLiteral("speakers")));
    EXPECT_TRUE(markerAtMute);
    EXPECT_EQ(watchdogsAtMute, 1);
}

// The marker goes only once the output is unmuted; until then the next launch retries.
TEST_F(SystemAudioTest, AnUnmuteThatFailsKeepsTheMarker)
{
    SystemAudio::mute();
    output->refuseWrites = true;
    SystemAudio::restore();
    EXPECT_EQ(marker(), QStringLiteral("speakers"));
    EXPECT_EQ(output->watching(), 1) << "the watchdog unmutes once this run ends";

    Prefs::resetForTesting();
    SystemAudio::restoreAfterCrash();
    EXPECT_EQ(marker(), QStringLiteral("speakers")) << "still no sound server: kept for the next launch";
    output->refuseWrites = false;
    SystemAudio::restoreAfterCrash();
    EXPECT_FALSE(output->muted.value(QStringLiteral("speakers")));
    EXPECT_FALSE(QFile::exists(SystemAudio::markerPath()));
    EXPECT_FALSE(restoreKey());
}

// A watchdog that cannot be started leaves a mute with no way back after a crash: the sound
// stays on, and the marker written for the watchdog goes.
TEST_F(SystemAudioTest, NoMuteWithoutWayBackWhenNoWatchdogStarts)
{
    output->refuseWatchdogs = true;
    SystemAudio::mute();
    EXPECT_FALSE(SystemAudio::holding());
    EXPECT_TRUE(output->writes.isEmpty());
    EXPECT_FALSE(QFile::exists(SystemAudio::markerPath()));
    EXPECT_FALSE(restoreKey());
    EXPECT_EQ(SystemAudio::wayBack(), SystemAudio::WayBack::noWatchdog);

    output->refuseWatchdogs = false;
    SystemAudio::mute();
    EXPECT_TRUE(SystemAudio::holding());
    EXPECT_EQ(SystemAudio::wayBack(), SystemAudio::WayBack::ready);
}

// A launch that cannot look in the state folder cannot know whether a marker asks for an
// unmute: the setting stays for a launch that can.
TEST_F(SystemAudioTest, WithoutAStateFolderTheNextLaunchKeepsTheSetting)
{
    const QString place = qEnvironmentVariable("XDG_STATE_HOME") + QStringLiteral("/Parlio");
    QFile file(place);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)); // a file at the folder's name
    file.close();
    Prefs::standard().setValue(QStringLiteral("muteRestore"), true);
    SystemAudio::restoreAfterCrash();
    EXPECT_TRUE(output->writes.isEmpty());
    EXPECT_TRUE(restoreKey());
}

} // namespace
