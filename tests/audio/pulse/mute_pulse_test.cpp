// Output muting on a private PulseAudio daemon: the sink's switch, the marker, the setting and
// the watchdog process, including a muting process killed outright.
#include "audio/system_audio.h"
#include "platform/output_mute.h"
#include "platform/pulse_output_mute.h"
#include "store/defaults.h"
#include "store/prefs.h"

#include "support/pulse/private_pulse.h"
#include "support/wait_until.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include "support/scratch_places.h"

#include <csignal>
#include <functional>

using test_support::PrivatePulse;

namespace {

// Polls every 20 ms.
bool waitUntil(const std::function<bool()> &done, int ms)
{
    return test_support::waitUntil(done, ms, std::chrono::milliseconds(20));
}

// The watchdogs watching process `pid`: shells whose arguments are "parlio-son <pid> …".
// A watchdog looks for its run once a second and may be running pactl when the run dies; on
// a loaded machine starting a shell, pactl or rm alone can take seconds. What counts is that
// each step happens: the watchdog starts, puts the sound back, takes the marker away, ends.
constexpr int watchdogActsWithinMs = 15000;

QStringList processes()
{
    return QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
}

QList<QByteArray> commandLineOf(const QString &process)
{
    QFile file(QStringLiteral("/proc/") + process + QStringLiteral("/cmdline"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().split('\0') : QList<QByteArray>();
}

QStringList watchdogProcessesOf(qint64 pid)
{
    QStringList watchdogs;
    for (const QString &entry : processes()) {
        const QList<QByteArray> arguments = commandLineOf(entry);
        if (arguments.size() >= 5 && arguments[0] == "/bin/sh" && arguments[3] == "parlio-son"
            && arguments[4] == QByteArray::number(pid))
            watchdogs.append(entry);
    }
    return watchdogs;
}

int watchdogsOf(qint64 pid)
{
    return int(watchdogProcessesOf(pid).size());
}

// How a run that muted ends: killed outright, or giving the sound back itself.
enum class MutingEnds { RunKilled, RunUnmutes };

class MutePulseTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        pulse = new PrivatePulse({QStringLiteral("module-null-sink sink_name=other_out")});
    }
    static void TearDownTestSuite() { delete pulse; }

    void SetUp() override
    {
        ASSERT_TRUE(pulse->running()) << pulse->error().toStdString();
        platform::OutputMute::install(std::make_unique<platform::PulseOutputMute>());
        for (const QString &sink : {PrivatePulse::outputSink(), QStringLiteral("other_out")})
            pulse->pactl({QStringLiteral("set-sink-mute"), sink, QStringLiteral("0")});
        pulse->pactl({QStringLiteral("set-default-sink"), PrivatePulse::outputSink()});
    }
    void TearDown() override
    {
        SystemAudio::restore();
        platform::OutputMute::install(nullptr);
    }

    static bool muted(const QString &sink)
    {
        return pulse->pactl({QStringLiteral("get-sink-mute"), sink}).contains(QStringLiteral("yes"));
    }
    static bool restoreKey()
    {
        return Prefs::standard().boolean(QStringLiteral("muteRestore")).value_or(false);
    }
    // The helper's next line on its standard output.
    static QByteArray answerOf(QProcess &helper)
    {
        const QDeadlineTimer limit(watchdogActsWithinMs);
        while (!helper.canReadLine() && !limit.hasExpired())
            helper.waitForReadyRead(100);
        return helper.readLine().trimmed();
    }
    // A muting program of the test's own, waiting for its requests ("mute", "look", …).
    static void startOnRequest(QProcess &helper)
    {
        helper.start(QStringLiteral(PARLIO_MUTE_HELPER), {QStringLiteral("--on-request")});
        ASSERT_TRUE(helper.waitForStarted(5000));
        ASSERT_EQ(answerOf(helper), QByteArray("ready"));
    }
    // Asks it to mute, and waits for the watchdog that gives the sound back if it dies.
    static void muteWatched(QProcess &helper)
    {
        helper.write("mute\n");
        ASSERT_EQ(answerOf(helper), QByteArray("muted"));
        ASSERT_TRUE(waitUntil([&] { return watchdogsOf(helper.processId()) == 1; }, watchdogActsWithinMs))
            << "no watchdog watches the run while it holds the output muted";
    }
    // Ends the helper's muting as the case says: killed outright, or giving the sound back.
    static void endMuting(QProcess &helper, MutingEnds end)
    {
        if (end == MutingEnds::RunKilled) {
            ::kill(pid_t(helper.processId()), SIGKILL);
            helper.waitForFinished(5000);
            return;
        }
        helper.write("restore\n");
        ASSERT_EQ(answerOf(helper), QByteArray("restored"));
    }
    // The state folder's place for this test, which a helper started now holds too.
    static QString statePlace() { return qEnvironmentVariable("XDG_STATE_HOME") + QStringLiteral("/Parlio"); }

    static inline PrivatePulse *pulse = nullptr;
};

TEST_F(MutePulseTest, MuteHoldsTheSinkWithMarkerKeyAndOneWatchdogThatRestoreEnds)
{
    const qint64 pid = QCoreApplication::applicationPid();
    SystemAudio::mute();
    SystemAudio::mute();
    EXPECT_TRUE(muted(PrivatePulse::outputSink()));
    EXPECT_TRUE(restoreKey());
    EXPECT_TRUE(QFile::exists(SystemAudio::markerPath()));
    EXPECT_TRUE(waitUntil([&] { return watchdogsOf(pid) == 1; }, watchdogActsWithinMs));
    QThread::msleep(100);
    EXPECT_EQ(watchdogsOf(pid), 1);

    SystemAudio::restore();
    EXPECT_FALSE(muted(PrivatePulse::outputSink()));
    EXPECT_FALSE(restoreKey());
    EXPECT_FALSE(QFile::exists(SystemAudio::markerPath()));
    EXPECT_TRUE(waitUntil([&] { return watchdogsOf(pid) == 0; }, watchdogActsWithinMs))
        << "the watchdog sees the marker gone";
}

// Without a state folder no marker is written: no watchdog is started to look for one, and
// the start says so.
TEST_F(MutePulseTest, NoMarkerStartsNoWatchdog)
{
    const qint64 pid = QCoreApplication::applicationPid();
    platform::PulseOutputMute output;
    EXPECT_EQ(output.startWatchdog(pid, QString(), PrivatePulse::outputSink()), nullptr);
    EXPECT_EQ(watchdogsOf(pid), 0);
}

TEST_F(MutePulseTest, ASinkTheUserMutedStaysMuted)
{
    pulse->pactl({QStringLiteral("set-sink-mute"), PrivatePulse::outputSink(), QStringLiteral("1")});
    SystemAudio::mute();
    EXPECT_FALSE(SystemAudio::holding());
    SystemAudio::restore();
    EXPECT_TRUE(muted(PrivatePulse::outputSink()));
    EXPECT_EQ(watchdogsOf(QCoreApplication::applicationPid()), 0);
}

TEST_F(MutePulseTest, AChangeOfDefaultDuringTheTakeStillUnmutesOurs)
{
    SystemAudio::mute();
    pulse->pactl({QStringLiteral("set-default-sink"), QStringLiteral("other_out")});
    pulse->pactl({QStringLiteral("set-sink-mute"), QStringLiteral("other_out"), QStringLiteral("1")});
    SystemAudio::restore();
    EXPECT_FALSE(muted(PrivatePulse::outputSink()));
    EXPECT_TRUE(muted(QStringLiteral("other_out"))) << "the user's mute of the new default stays";
}

TEST_F(MutePulseTest, AKilledMutingProcessIsUnmutedByItsWatchdog)
{
    QProcess helper;
    helper.start(QStringLiteral(PARLIO_MUTE_HELPER), {});
    ASSERT_TRUE(helper.waitForStarted(5000));
    ASSERT_TRUE(helper.waitForReadyRead(10000));
    ASSERT_EQ(helper.readAllStandardOutput(), QByteArray("muted\n"));
    EXPECT_TRUE(muted(PrivatePulse::outputSink()));
    EXPECT_TRUE(QFile::exists(SystemAudio::markerPath()));
    ASSERT_TRUE(waitUntil([&] { return watchdogsOf(helper.processId()) == 1; }, watchdogActsWithinMs));

    ::kill(pid_t(helper.processId()), SIGKILL);
    helper.waitForFinished(5000);
    EXPECT_TRUE(waitUntil([] { return !muted(PrivatePulse::outputSink()); }, watchdogActsWithinMs));
    EXPECT_TRUE(waitUntil([] { return !QFile::exists(SystemAudio::markerPath()); }, watchdogActsWithinMs));

    // The next launch finds the setting but no marker: it touches nothing and clears it.
    Prefs::resetForTesting(); // read the settings file the helper wrote
    ASSERT_TRUE(restoreKey());
    pulse->pactl({QStringLiteral("set-sink-mute"), PrivatePulse::outputSink(), QStringLiteral("1")});
    SystemAudio::restoreAfterCrash();
    EXPECT_TRUE(muted(PrivatePulse::outputSink()));
    EXPECT_FALSE(restoreKey());
}

TEST_F(MutePulseTest, AfterACrashWithTheMarkerLeftTheMarkedSinkIsUnmuted)
{
    pulse->pactl({QStringLiteral("set-sink-mute"), QStringLiteral("other_out"), QStringLiteral("1")});
    Prefs::standard().setValue(QStringLiteral("muteRestore"), true);
    QFile marker(SystemAudio::markerPath());
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.write("other_out");
    marker.close();
    SystemAudio::restoreAfterCrash();
    EXPECT_FALSE(muted(QStringLiteral("other_out")));
    EXPECT_FALSE(restoreKey());
    EXPECT_FALSE(QFile::exists(SystemAudio::markerPath()));
}

// Without pactl the watchdog cannot unmute: it leaves the marker, and the next launch unmutes.
TEST_F(MutePulseTest, AWatchdogThatCannotUnmuteLeavesTheMarkerForTheNextLaunch)
{
    // A PATH with the tools the watchdog needs besides pactl.
    QTemporaryDir tools;
    ASSERT_TRUE(tools.isValid());
    for (const QString &tool : {QStringLiteral("sleep"), QStringLiteral("rm")})
        ASSERT_TRUE(QFile::link(QStandardPaths::findExecutable(tool), tools.filePath(tool)));
    QProcess helper;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATH"), tools.path());
    helper.setProcessEnvironment(environment);
    helper.start(QStringLiteral(PARLIO_MUTE_HELPER), {});
    ASSERT_TRUE(helper.waitForReadyRead(10000));
    ASSERT_EQ(helper.readAllStandardOutput(), QByteArray("muted\n"));
    ASSERT_TRUE(waitUntil([&] { return watchdogsOf(helper.processId()) == 1; }, watchdogActsWithinMs));
    const qint64 pid = helper.processId();

    ::kill(pid_t(pid), SIGKILL);
    helper.waitForFinished(5000);
    ASSERT_TRUE(waitUntil([&] { return watchdogsOf(pid) == 0; }, watchdogActsWithinMs));
    EXPECT_TRUE(muted(PrivatePulse::outputSink()));
    EXPECT_TRUE(QFile::exists(SystemAudio::markerPath())) << "no unmute, so the marker stays";

    Prefs::resetForTesting();
    SystemAudio::restoreAfterCrash();
    EXPECT_FALSE(muted(PrivatePulse::outputSink()));
    EXPECT_FALSE(QFile::exists(SystemAudio::markerPath()));
    EXPECT_FALSE(restoreKey());
}

// A run killed the moment its output turns muted: whatever it had done by then, the sound is
// back once its watchdog or the next launch has run.
TEST_F(MutePulseTest, AKillAtTheMomentOfTheMuteNeverLeavesTheSoundOff)
{
    QProcess events;
    events.start(QStringLiteral("pactl"), {QStringLiteral("subscribe")});
    ASSERT_TRUE(events.waitForStarted(5000));
    for (int attempt = 0; attempt < 20; ++attempt) {
        SCOPED_TRACE(attempt);
        while (events.waitForReadyRead(100))
            events.readAll(); // the previous attempt's unmute
        QProcess helper;
        helper.start(QStringLiteral(PARLIO_MUTE_HELPER), {});
        ASSERT_TRUE(helper.waitForStarted(5000));
        // The first change of a sink is the mute: the kill follows it at once.
        bool changed = false;
        const QDeadlineTimer limit(10000);
        while (!changed && !limit.hasExpired()) {
            events.waitForReadyRead(20);
            while (events.canReadLine())
                changed = changed || events.readLine().contains("'change' on sink");
        }
        ASSERT_TRUE(changed);
        const qint64 pid = helper.processId();
        ::kill(pid_t(pid), SIGKILL);
        helper.waitForFinished(5000);

        // The next launch, without waiting for the watchdog.
        Prefs::resetForTesting();
        SystemAudio::restoreAfterCrash();
        EXPECT_TRUE(waitUntil([] { return !muted(PrivatePulse::outputSink()); }, watchdogActsWithinMs));
        ASSERT_TRUE(waitUntil([&] { return watchdogsOf(pid) == 0; }, watchdogActsWithinMs));
        EXPECT_FALSE(QFile::exists(SystemAudio::markerPath()));
        pulse->pactl({QStringLiteral("set-sink-mute"), PrivatePulse::outputSink(), QStringLiteral("0")});
        QFile::remove(SystemAudio::markerPath());
    }
    events.kill();
    events.waitForFinished(2000);
}

// A run holds its state folder from its start; the folder may then be renamed and another
// put at its name before the run mutes. How the muting ends, and where the folder went, must
// not matter: the watchdog watches the marker the run wrote, in the folder it wrote it in.

struct FolderCase {
    const char *label;
    bool swapped; // `mv Parlio Parlio-deplace; mkdir Parlio` between the start and the mute
    MutingEnds end;
};

class WatchdogFolder : public MutePulseTest, public ::testing::WithParamInterface<FolderCase> { };

TEST_P(WatchdogFolder, WatchdogFindsTheMarkerWhereverTheStateFolderWent)
{
    const FolderCase &folderCase = GetParam();
    const QString place = statePlace();
    const QString moved = place + QStringLiteral("-deplace");
    QProcess helper;
    ASSERT_NO_FATAL_FAILURE(startOnRequest(helper));
    const qint64 pid = helper.processId();
    if (folderCase.swapped) {
        ASSERT_TRUE(QDir().rename(place, moved));
        ASSERT_TRUE(QDir().mkdir(place));
    }
    const QString marker = (folderCase.swapped ? moved : place) + QStringLiteral("/parlio-son-coupe");

    helper.write("mute\n");
    ASSERT_EQ(answerOf(helper), QByteArray("muted"));
    EXPECT_TRUE(muted(PrivatePulse::outputSink()));
    EXPECT_TRUE(QFile::exists(marker));
    ASSERT_TRUE(waitUntil([&] { return watchdogsOf(pid) == 1; }, watchdogActsWithinMs))
        << "no watchdog watches the run while it holds the output muted";
    QThread::msleep(1500); // a watchdog that looks at its folder once a second has looked
    EXPECT_EQ(watchdogsOf(pid), 1);

    ASSERT_NO_FATAL_FAILURE(endMuting(helper, folderCase.end));
    EXPECT_TRUE(waitUntil([] { return !muted(PrivatePulse::outputSink()); }, watchdogActsWithinMs));
    EXPECT_TRUE(waitUntil([&] { return watchdogsOf(pid) == 0; }, watchdogActsWithinMs))
        << "the watchdog ends";
    EXPECT_FALSE(QFile::exists(marker));
    if (folderCase.swapped) {
        EXPECT_EQ(
            QDir(place).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList())
            << "nothing lands in the folder put at the state folder's name";
    }

    helper.kill();
    helper.waitForFinished(5000);
}

INSTANTIATE_TEST_SUITE_P(States, WatchdogFolder,
    ::testing::Values(FolderCase{"InPlaceRunKilled", false, MutingEnds::RunKilled},
        FolderCase{"SwappedRunKilled", true, MutingEnds::RunKilled},
        FolderCase{"SwappedRunUnmutes", true, MutingEnds::RunUnmutes}),
    [](const ::testing::TestParamInfo<FolderCase> &info) { return std::string(info.param.label); });

} // namespace

namespace {

// Where a watchdog of process `pid` works: the folder it was started in, wherever it is now.
QStringList watchdogFoldersOf(qint64 pid)
{
    QStringList folders;
    for (const QString &watchdog : watchdogProcessesOf(pid))
        folders.append(
            QFileInfo(QStringLiteral("/proc/") + watchdog + QStringLiteral("/cwd")).symLinkTarget());
    return folders;
}

// A state folder where no marker can be written, from the start of the run.
struct NoWayBackCase {
    const char *label;
    std::function<bool(const QString &place)> spoil;
    SystemAudio::WayBack lack;
    bool givesAway = false; // needs root
};

void PrintTo(const NoWayBackCase &wayBackCase, std::ostream *out)
{
    *out << wayBackCase.label;
}

void PrintTo(MutingEnds end, std::ostream *out)
{
    *out << (end == MutingEnds::RunKilled ? "RunKilled" : "RunUnmutes");
}

class NoMuteWithoutWayBack : public MutePulseTest, public ::testing::WithParamInterface<NoWayBackCase> { };

// Without a marker and its watchdog, a run killed while the sound is off would leave it off:
// the sound stays on, and nothing is left behind to act on a mute that never happened.
TEST_P(NoMuteWithoutWayBack, TheSoundStaysOnAndNothingIsStarted)
{
    const NoWayBackCase &wayBackCase = GetParam();
    if (wayBackCase.givesAway && !test_support::canGiveAway())
        GTEST_SKIP() << "only root can give a folder to another user";
    ASSERT_TRUE(wayBackCase.spoil(statePlace()));
    const qint64 pid = QCoreApplication::applicationPid();

    SystemAudio::mute();
    EXPECT_FALSE(SystemAudio::holding());
    EXPECT_FALSE(muted(PrivatePulse::outputSink()));
    EXPECT_FALSE(restoreKey());
    QThread::msleep(300); // a watchdog started would show by now
    EXPECT_EQ(watchdogsOf(pid), 0);
    EXPECT_EQ(SystemAudio::wayBack(), wayBackCase.lack);

    // The next launch, in the same places, finds nothing to undo and undoes nothing.
    SystemAudio::restoreAfterCrash();
    EXPECT_FALSE(muted(PrivatePulse::outputSink()));
}

INSTANTIATE_TEST_SUITE_P(StateFolders, NoMuteWithoutWayBack,
    ::testing::Values(NoWayBackCase{"FileAtItsName",
                          [](const QString &place) {
                              QFile file(place);
                              return QDir().mkpath(QFileInfo(place).path())
                                  && file.open(QIODevice::WriteOnly);
                          },
                          SystemAudio::WayBack::noStateFolder},
        NoWayBackCase{"UnmakeableUnderAFile",
            [](const QString &place) {
                const QString above = QFileInfo(place).path();
                QFile file(above);
                return QDir(above).removeRecursively() && file.open(QIODevice::WriteOnly);
            },
            SystemAudio::WayBack::noStateFolder},
        NoWayBackCase{"AnotherUsersFolder",
            [](const QString &place) { return QDir().mkpath(place) && test_support::giveAway(place); },
            SystemAudio::WayBack::noStateFolder, true},
        NoWayBackCase{"FolderAtTheMarkersName",
            [](const QString &place) { return QDir().mkpath(place + QStringLiteral("/parlio-son-coupe")); },
            SystemAudio::WayBack::noMarker}),
    [](const ::testing::TestParamInfo<NoWayBackCase> &info) { return std::string(info.param.label); });

// The state folder deleted while a dictation holds the sound off, its marker with it, and
// then the run killed: the marker's going is not the run giving the sound back.
TEST_F(MutePulseTest, NoMuteWithoutWayBackEvenOnceTheStateFolderIsDeleted)
{
    QProcess helper;
    ASSERT_NO_FATAL_FAILURE(startOnRequest(helper));
    const qint64 pid = helper.processId();
    ASSERT_NO_FATAL_FAILURE(muteWatched(helper));

    ASSERT_TRUE(QDir(statePlace()).removeRecursively());
    QThread::msleep(1500); // a watchdog that looks for the marker once a second has looked
    EXPECT_EQ(watchdogsOf(pid), 1) << "the watchdog left while the run holds the sound off";

    ::kill(pid_t(pid), SIGKILL);
    helper.waitForFinished(5000);
    EXPECT_TRUE(waitUntil([] { return !muted(PrivatePulse::outputSink()); }, watchdogActsWithinMs))
        << "the sound stays off after the run was killed";
    EXPECT_TRUE(waitUntil([&] { return watchdogsOf(pid) == 0; }, watchdogActsWithinMs));

    // The next launch: the setting without a marker, the sound already back.
    Prefs::resetForTesting();
    EXPECT_TRUE(restoreKey());
    SystemAudio::restoreAfterCrash();
    EXPECT_FALSE(muted(PrivatePulse::outputSink()));
    EXPECT_FALSE(restoreKey());
}

// The state folder deleted while the sound is off, and taken up again at the run's next
// lookup: the marker is written in the new folder, and the watchdog works there.
class StateFolderTakenUpWhole : public MutePulseTest, public ::testing::WithParamInterface<MutingEnds> { };

TEST_P(StateFolderTakenUpWhole, TheMarkerAndItsWatchdogAreInTheNewFolder)
{
    const QString place = statePlace();
    const QString marker = place + QStringLiteral("/parlio-son-coupe");
    QProcess helper;
    ASSERT_NO_FATAL_FAILURE(startOnRequest(helper));
    const qint64 pid = helper.processId();
    ASSERT_NO_FATAL_FAILURE(muteWatched(helper));

    ASSERT_TRUE(QDir(place).removeRecursively());
    helper.write("look\n");
    ASSERT_EQ(answerOf(helper), QByteArray("looked"));
    ASSERT_TRUE(QFileInfo(place).isDir()) << "the lookup did not make the state folder again";
    QFile written(marker);
    EXPECT_TRUE(written.open(QIODevice::ReadOnly)) << "no marker in the folder taken up";
    EXPECT_EQ(written.readAll(), PrivatePulse::outputSink().toUtf8());
    EXPECT_TRUE(waitUntil([&] { return watchdogFoldersOf(pid) == QStringList{place}; }, watchdogActsWithinMs))
        << "watchdogs in: " << watchdogFoldersOf(pid).join(u' ').toStdString();

    ASSERT_NO_FATAL_FAILURE(endMuting(helper, GetParam()));
    EXPECT_TRUE(waitUntil([] { return !muted(PrivatePulse::outputSink()); }, watchdogActsWithinMs));
    EXPECT_TRUE(waitUntil([&] { return watchdogsOf(pid) == 0; }, watchdogActsWithinMs));
    EXPECT_TRUE(waitUntil([&] { return !QFile::exists(marker); }, watchdogActsWithinMs));

    helper.kill();
    helper.waitForFinished(5000);
}

INSTANTIATE_TEST_SUITE_P(Ends, StateFolderTakenUpWhole,
    ::testing::Values(MutingEnds::RunKilled, MutingEnds::RunUnmutes),
    [](const ::testing::TestParamInfo<MutingEnds> &info) {
        return std::string(info.param == MutingEnds::RunKilled ? "RunKilled" : "RunUnmutes");
    });

} // namespace
