// The record streams of a real, private PulseAudio daemon as the background listing sees
// them: who records, from a microphone or an output's monitor, corked or not, from a
// sandbox or not; the pace of listings under a burst of changes; a server that goes and
// comes back; no server at all.
#include "platform/pulse_connection.h"
#include "platform/pulse_recording_streams.h"

#include "support/pulse/private_pulse.h"
#include "support/wait_until.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using platform::PulseRecordingStreams;
using platform::RecordingStream;
using test_support::PrivatePulse;

using test_support::waitUntil;

namespace {

// A program recording until the test ends it.
class Recorder {
public:
    // Standard output goes to the null device, so parec's raw audio and record_client's "ready"
    // line are not captured by QProcess.
    Recorder(const QString &program, const QStringList &arguments)
    {
        process_.setStandardOutputFile(QProcess::nullDevice());
        process_.start(program, arguments);
        process_.waitForStarted();
    }
    // The destructor kills the process and waits for it, so its stream leaves the server before
    // the next test.
    ~Recorder()
    {
        process_.kill();
        process_.waitForFinished();
    }
    // Tests find a stream by this process id, which the server lists from the client's properties.
    qint64 pid() const { return process_.processId(); }

private:
    QProcess process_;
};

// parec under another name, as a call application's executable would be named; a copy
// not named like parec plays unless told to record (--record).
QString parecNamed(const QTemporaryDir &dir, const QString &name)
{
    // The copy is made once per name, so the two recorders named discord run the same file.
    const QString path = dir.filePath(name);
    if (!QFile::exists(path))
        QFile::copy(QStringLiteral("/usr/bin/parec"), path);
    return path;
}

// Returns the first listed stream with that pid, or nothing.
std::optional<RecordingStream> streamOf(const QList<RecordingStream> &streams, qint64 pid)
{
    for (const RecordingStream &stream : streams) {
        if (stream.pid == pid)
            return stream;
    }
    return std::nullopt;
}

class RecordingStreamsPulseTest : public ::testing::Test {
protected:
    // Each test gets its own daemon with a null source named mic, which the recorders record from.
    void SetUp() override
    {
        pulse = std::make_unique<PrivatePulse>(
            QStringList{QStringLiteral("module-null-source source_name=mic")});
        ASSERT_TRUE(pulse->running()) << pulse->error().toStdString();
    }

    QTemporaryDir programs;
    std::unique_ptr<PrivatePulse> pulse;
};

TEST_F(RecordingStreamsPulseTest, DescribesEachStreamAsTheServerListsIt)
{
    PulseRecordingStreams streams;
    const QString discord = parecNamed(programs, QStringLiteral("discord"));
    Recorder onMic(discord,
        {QStringLiteral("--record"), QStringLiteral("-d"), QStringLiteral("mic"), QStringLiteral("--raw")});
    Recorder onMonitor(discord,
        {QStringLiteral("--record"), QStringLiteral("-d"), PrivatePulse::outputMonitor(),
            QStringLiteral("--raw")});
    Recorder corked(
        QStringLiteral(PARLIO_RECORD_CLIENT), {QStringLiteral("mic"), QStringLiteral("--corked")});
    // A sandboxed client: the sandbox's id, a process number that names another process
    // on this machine.
    Recorder sandboxed(QStringLiteral(PARLIO_RECORD_CLIENT),
        {QStringLiteral("mic"), QStringLiteral("pipewire.access.portal.app_id=com.discordapp.Discord"),
            QStringLiteral("application.process.id=1"),
            QStringLiteral("application.process.binary=Discord")});

    // Waits for exactly the four recorders below, since the private daemon has no other clients.
    ASSERT_TRUE(waitUntil([&] { return streams.current().size() == 4; })) << streams.current().size();
    const QList<RecordingStream> listed = streams.current();

    const auto mic = streamOf(listed, onMic.pid());
    ASSERT_TRUE(mic.has_value());
    EXPECT_EQ(mic->binary, QStringLiteral("discord"));
    EXPECT_FALSE(mic->fromMonitor);
    EXPECT_FALSE(mic->corked);
    EXPECT_TRUE(mic->sandboxId.isEmpty());

    const auto monitor = streamOf(listed, onMonitor.pid());
    ASSERT_TRUE(monitor.has_value());
    EXPECT_TRUE(monitor->fromMonitor);

    const auto paused = streamOf(listed, corked.pid());
    ASSERT_TRUE(paused.has_value());
    EXPECT_TRUE(paused->corked);
    EXPECT_FALSE(paused->fromMonitor);

    // The sandboxed client is found by the pid 1 from its properties, not its real pid. Its binary
    // is taken from the property "Discord", not from the executable's name.
    const auto boxed = streamOf(listed, 1);
    ASSERT_TRUE(boxed.has_value());
    EXPECT_EQ(boxed->sandboxId, QStringLiteral("com.discordapp.Discord"));
    EXPECT_EQ(boxed->binary, QStringLiteral("Discord"));
}

TEST_F(RecordingStreamsPulseTest, MissingOrOverlongPropertiesLeaveTheFieldsEmpty)
{
    PulseRecordingStreams streams;
    // A pid that is not a number should read as 0, and a 4000-character binary name should be left
    // empty.
    Recorder odd(QStringLiteral(PARLIO_RECORD_CLIENT),
        {QStringLiteral("mic"), QStringLiteral("application.process.id=not-a-number"),
            QStringLiteral("application.process.binary=") + QString(4000, u'x')});
    ASSERT_TRUE(waitUntil([&] { return streams.current().size() == 1; }));
    const RecordingStream stream = streams.current().constFirst();
    EXPECT_EQ(stream.pid, 0);
    EXPECT_TRUE(stream.binary.isEmpty());
}

TEST_F(RecordingStreamsPulseTest, ABurstOfChangesIsListedAtTheSetPace)
{
    PulseRecordingStreams streams;
    // Waiting until the listing has settled keeps the first listings out of the count.
    ASSERT_TRUE(waitUntil([&] { return streams.settled(); }));
    const std::uint64_t before = streams.listings();
    QElapsedTimer clock;
    clock.start();
    std::vector<std::unique_ptr<Recorder>> burst;
    for (int i = 0; i < 12; ++i)
        burst.push_back(std::make_unique<Recorder>(
            QStringLiteral(PARLIO_RECORD_CLIENT), QStringList{QStringLiteral("mic")}));
    ASSERT_TRUE(waitUntil([&] { return streams.current().size() == 12; }));
    // Each stream brings several changes (the client, the stream, its state); listing
    // after each would list dozens of times.
    const auto paced = std::uint64_t(clock.elapsed() / PulseRecordingStreams::listingPace.count()) + 2;
    EXPECT_LE(streams.listings() - before, paced) << clock.elapsed() << " ms";
}

TEST_F(RecordingStreamsPulseTest, EmptiesWhenTheServerGoesAndListsAgainWhenItReturns)
{
    PulseRecordingStreams streams;
    {
        Recorder recorder(QStringLiteral(PARLIO_RECORD_CLIENT), {QStringLiteral("mic")});
        ASSERT_TRUE(waitUntil([&] { return streams.current().size() == 1; }));
        // Stopping the daemon while the recorder still runs must empty the list.
        pulse.reset();
        EXPECT_TRUE(waitUntil([&] { return streams.current().isEmpty(); }));
    }
    pulse = std::make_unique<PrivatePulse>(QStringList{QStringLiteral("module-null-source source_name=mic")});
    ASSERT_TRUE(pulse->running());
    Recorder again(QStringLiteral(PARLIO_RECORD_CLIENT), {QStringLiteral("mic")});
    // The larger allowance gives the listing time to reconnect to the new daemon.
    EXPECT_TRUE(waitUntil([&] { return streams.current().size() == 1; }, 8000));
}

TEST(RecordingStreamsWithoutServer, SettlesOnNothing)
{
    QTemporaryDir nowhere;
    const QByteArray previous = qgetenv("PULSE_SERVER");
    // The server address is a socket path in an empty temporary folder, so no server answers. The
    // earlier value is restored afterwards.
    qputenv("PULSE_SERVER", "unix:" + nowhere.filePath(QStringLiteral("none")).toLocal8Bit());
    {
        PulseRecordingStreams streams(std::make_shared<platform::PulseConnection>());
        EXPECT_TRUE(waitUntil([&] { return streams.settled(); }));
        EXPECT_TRUE(streams.current().isEmpty());
    }
    if (previous.isEmpty())
        qunsetenv("PULSE_SERVER");
    else
        qputenv("PULSE_SERVER", previous);
}

} // namespace
