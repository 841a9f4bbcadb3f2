// The microphone list read from a real PulseAudio daemon: two FIFO-fed microphones (one on
// USB, one announced as a Bluetooth headset) beside the monitor of the null output.
#include "audio/audio_inputs.h"
#include "platform/pulse_audio_sources.h"
#include "platform/pulse_connection.h"
#include "platform/pulse_sound_output.h"
#include "platform/wav_pcm.h"

#include "support/printers.h"
#include "support/pulse/private_pulse.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using test_support::PrivatePulse;

namespace {

// Builds the load arguments for a pipe source: a FIFO named after the source in `folder`, read as
// 16-bit little-endian 16 kHz mono. The source's properties are wrapped in single quotes so that
// quoted descriptions with spaces stay one argument.
QString pipeSource(const QString &folder, const QString &name, const QString &properties)
{
    return QStringLiteral("module-pipe-source source_name=") + name + QStringLiteral(" file=") + folder + u'/'
        + name + QStringLiteral(".fifo format=s16le rate=16000 channels=1 source_properties='") + properties
        + u'\'';
}

// The daemon and its FIFO folder are made once for the whole suite and shared by every case. Each
// case installs its own PulseAudio sources backend and removes it again in TearDown.
class AudioInputsPulseTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The folder must exist before the daemon, whose pipe sources create their FIFOs inside
        // it. TearDownTestSuite deletes them in the reverse order.
        fifos = new QTemporaryDir(QStringLiteral("/tmp/parlio-fifo-XXXXXX"));
        pulse = new PrivatePulse({
            pipeSource(fifos->path(), QStringLiteral("usb_mic"),
                QStringLiteral("device.bus=usb device.description=Yeti")),
            pipeSource(fifos->path(), QStringLiteral("bt_mic"),
                QStringLiteral("device.bus=bluetooth device.description=\"Casque Bose\"")),
        });
    }
    static void TearDownTestSuite()
    {
        delete pulse;
        delete fifos;
    }

    void SetUp() override
    {
        // If the daemon did not start, each case stops here and shows the daemon's error.
        ASSERT_TRUE(pulse->running()) << pulse->error().toStdString();
        platform::AudioSources::install(std::make_unique<platform::PulseAudioSources>());
    }
    void TearDown() override { platform::AudioSources::install(nullptr); }

    static inline QTemporaryDir *fifos = nullptr;
    static inline PrivatePulse *pulse = nullptr;
};

TEST_F(AudioInputsPulseTest, ListsTheMicrophonesButNotTheOutputMonitor)
{
    // The sources appear in the order they were loaded. The null output's monitor source is not on
    // the list.
    const QList<AudioInputs::Input> expected{
        {QStringLiteral("usb_mic"), QStringLiteral("Yeti")},
        {QStringLiteral("bt_mic"), QStringLiteral("Casque Bose")},
    };
    EXPECT_EQ(AudioInputs::list(), expected);
}

TEST_F(AudioInputsPulseTest, ReadsTheServersDefaultInputAndItsTransport)
{
    // A USB default needs no replacement, so macMicInsteadOfBluetooth gives nothing.
    pulse->pactl({QStringLiteral("set-default-source"), QStringLiteral("usb_mic")});
    EXPECT_EQ(AudioInputs::defaultName(), QStringLiteral("Yeti"));
    EXPECT_EQ(AudioInputs::macMicInsteadOfBluetooth(), std::nullopt);

    pulse->pactl({QStringLiteral("set-default-source"), QStringLiteral("bt_mic")});
    EXPECT_EQ(AudioInputs::defaultName(), QStringLiteral("Casque Bose"));
    const std::optional<AudioInputs::DeviceId> current = AudioInputs::current();
    ASSERT_TRUE(current.has_value());
    // No built-in microphone on this server: the headset itself is used.
    EXPECT_EQ(AudioInputs::string(*current, AudioInputs::Property::Uid), QStringLiteral("bt_mic"));
    EXPECT_EQ(AudioInputs::macMicInsteadOfBluetooth(), std::nullopt);
}

TEST_F(AudioInputsPulseTest, AMonitorAsDefaultIsNoInput)
{
    // With the null output's monitor as the server default, there is no input device and the name
    // falls back to the unknown-default text.
    pulse->pactl({QStringLiteral("set-default-source"), PrivatePulse::outputMonitor()});
    EXPECT_EQ(AudioInputs::defaultDevice(), std::nullopt);
    EXPECT_EQ(AudioInputs::defaultName(), AudioInputs::unknownDefaultName());
}

TEST_F(AudioInputsPulseTest, ListLaterAnswersOnTheEventLoop)
{
    std::optional<QList<AudioInputs::Input>> answer;
    AudioInputs::listLater([&answer](const QList<AudioInputs::Input> &inputs) { answer = inputs; });
    // listLater must return before calling back. The loop then runs events in 20 ms slices for up
    // to 5 s until the answer arrives.
    EXPECT_FALSE(answer.has_value()) << "the caller must not wait for the server";
    const QDeadlineTimer limit(5000);
    while (!answer && !limit.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->size(), 2);
}

// Interface sounds and the source listing share one client of the server.
TEST_F(AudioInputsPulseTest, OutputAndListingShareOneConnection)
{
    platform::PulseSoundOutput output;
    // Empty data is not a WAV file, so no player is made.
    auto player = output.makePlayer(QStringLiteral("tick"), QByteArray());
    EXPECT_EQ(player, nullptr) << "not a WAV file";
    // 10 ms of 16-bit mono silence at 8 kHz.
    const QByteArray wav = platform::wavPcmFile({8000, 1, QByteArray(160, '\0')});
    player = output.makePlayer(QStringLiteral("tick"), wav);
    ASSERT_NE(player, nullptr);
    player->play();
    EXPECT_EQ(AudioInputs::list().size(), 2);
    // After a sound has played and the sources have been listed, the server should show exactly
    // one client with the program's application id.
    const QString clients = pulse->pactl({QStringLiteral("list"), QStringLiteral("clients")});
    EXPECT_EQ(clients.count(QStringLiteral("application.id = \"fr.lunafab.parlio\"")), 1)
        << clients.toStdString();
}

TEST_F(AudioInputsPulseTest, AnUnreachableServerGivesNothingQuickly)
{
    const QByteArray server = qgetenv("PULSE_SERVER");
    // PULSE_SERVER points at a socket path that does not exist. Both calls must return their empty
    // or unknown results within 2 s, and the previous value is put back afterwards.
    qputenv("PULSE_SERVER", QByteArrayLiteral("unix:/nonexistent/parlio-no-pulse"));
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(AudioInputs::list().isEmpty());
    EXPECT_EQ(AudioInputs::defaultName(), AudioInputs::unknownDefaultName());
    EXPECT_LT(clock.elapsed(), 2000);
    qputenv("PULSE_SERVER", server);
}

} // namespace
