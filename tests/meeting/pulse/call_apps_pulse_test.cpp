// Call detection against a real, private PulseAudio daemon: a null source as the
// microphone and the null output's monitor; copies of parec and of a test client named
// like call applications record from them.
#include "meeting/call_apps.h"
#include "platform/audio_capture.h"
#include "platform/pulse_audio_capture.h"
#include "platform/pulse_recording_streams.h"

#include "support/pulse/private_pulse.h"
#include "support/wait_until.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using test_support::PrivatePulse;

using test_support::waitUntil;

namespace {

// Runs a program for the lifetime of the object; the destructor kills it and waits, so its
// recording stream ends with the scope.
class Running {
public:
    Running(const QString &program, const QStringList &arguments)
    {
        // Discards what the program writes to standard output, such as the raw audio parec
        // records.
        process_.setStandardOutputFile(QProcess::nullDevice());
        process_.start(program, arguments);
        process_.waitForStarted();
    }
    ~Running()
    {
        process_.kill();
        process_.waitForFinished();
    }

private:
    QProcess process_;
};

CallApp app(const char *id, const char *name)
{
    return {QString::fromLatin1(id), QString::fromUtf8(name)};
}

class CallAppsPulseTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // One daemon serves the whole suite, with a null source named "mic" made the default
        // source.
        pulse = new PrivatePulse({QStringLiteral("module-null-source source_name=mic")});
        pulse->pactl({QStringLiteral("set-default-source"), QStringLiteral("mic")});
    }
    static void TearDownTestSuite() { delete pulse; }

    void SetUp() override
    {
        ASSERT_TRUE(pulse->running()) << pulse->error().toStdString();
        // Each test installs recording streams read from PulseAudio, so CallApps sees the private
        // daemon's streams.
        platform::RecordingStreams::install(std::make_unique<platform::PulseRecordingStreams>());
    }

    // A copy of `program` under another name: the name the server reports.
    QString copyNamed(const QString &program, const QString &name)
    {
        const QString path = programs.filePath(name);
        // The copy keeps the program's behaviour, while the daemon reports the stream under the
        // copy's file name.
        QFile::copy(program, path);
        return path;
    }
    QStringList parecOn(const QString &source) const
    {
        return {QStringLiteral("--record"), QStringLiteral("-d"), source, QStringLiteral("--raw")};
    }
    static bool listed(int count)
    {
        // Waits until exactly `count` recording streams are listed, so each check runs after the
        // newest stream has appeared.
        return waitUntil([count] { return platform::RecordingStreams::shared().current().size() == count; });
    }

    static inline PrivatePulse *pulse = nullptr;
    QTemporaryDir programs;
};

TEST_F(CallAppsPulseTest, ParecNamedDiscordOnTheMicrophoneIsDiscordOnceButNeverOnTheMonitor)
{
    const QString discord = copyNamed(QStringLiteral("/usr/bin/parec"), QStringLiteral("discord"));
    Running monitorOnly(discord, parecOn(PrivatePulse::outputMonitor()));
    ASSERT_TRUE(listed(1));
    // A stream on the output's monitor is listed but is not counted as using the microphone.
    EXPECT_TRUE(CallApps::usingMic().isEmpty());

    Running first(discord, parecOn(QStringLiteral("mic")));
    ASSERT_TRUE(listed(2));
    EXPECT_EQ(CallApps::usingMic(), QList<CallApp>{app("com.hnc.discord", "Discord")});
    Running second(discord, parecOn(QStringLiteral("mic")));
    ASSERT_TRUE(listed(3));
    // Two processes of the same app on the microphone still give a single entry.
    EXPECT_EQ(CallApps::usingMic(), QList<CallApp>{app("com.hnc.discord", "Discord")});
}

TEST_F(CallAppsPulseTest, OurOwnRecordingIsNeverACallButAnotherProcessOfTheSameProgramIs)
{
    const QString self = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // The table's only entry matches this test program's own name in lower case, so its own stream
    // matches.
    const CallTable table({{QStringLiteral("test.self"), QStringLiteral("Moi"), {self.toLower()}}});
    const auto streams = [] { return platform::RecordingStreams::shared().current(); };
    const qint64 ownPid = QCoreApplication::applicationPid();

    platform::PulseAudioCaptureSources sources;
    const auto capture = sources.open(std::nullopt, [](platform::CapturedAudio) {});
    ASSERT_NE(capture, nullptr);
    ASSERT_TRUE(listed(1));
    EXPECT_EQ(table.entryOf(streams().constFirst()), &table.entries().constFirst());
    // Passing our own pid removes our stream, even though the table matches it.
    EXPECT_TRUE(CallApps::recording(streams(), table, ownPid, {}).isEmpty());

    Running sameProgram(copyNamed(QStringLiteral(PARLIO_RECORD_CLIENT), self), {QStringLiteral("mic")});
    ASSERT_TRUE(listed(2));
    // A different process under the same name is reported as a call.
    EXPECT_EQ(CallApps::recording(streams(), table, ownPid, {}), QList<CallApp>{app("test.self", "Moi")});
}

TEST_F(CallAppsPulseTest, ACorkedStreamIsNeverOfferedButStillHoldsTheCall)
{
    Running corked(copyNamed(QStringLiteral(PARLIO_RECORD_CLIENT), QStringLiteral("discord")),
        {QStringLiteral("mic"), QStringLiteral("--corked")});
    ASSERT_TRUE(listed(1));
    EXPECT_TRUE(CallApps::usingMic().isEmpty());
    // A corked stream is left out of usingMic but still counts for holdingMic.
    EXPECT_EQ(CallApps::holdingMic(), QList<CallApp>{app("com.hnc.discord", "Discord")});
}

TEST_F(CallAppsPulseTest, ASandboxedClientIsKnownByItsSandboxId)
{
    // The portal's app id wins over the binary name "discord", so the stream reads as Firefox.
    Running boxed(QStringLiteral(PARLIO_RECORD_CLIENT),
        {QStringLiteral("mic"), QStringLiteral("pipewire.access.portal.app_id=org.mozilla.firefox"),
            QStringLiteral("application.process.binary=discord"),
            QStringLiteral("application.process.id=1")});
    ASSERT_TRUE(listed(1));
    EXPECT_EQ(CallApps::usingMic(), QList<CallApp>{app("org.mozilla.firefox", "Firefox")});
}

} // namespace
