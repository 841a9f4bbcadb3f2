// The microphone list read from a real PulseAudio daemon: two FIFO-fed microphones (one on
// USB, one announced as a Bluetooth headset) beside the monitor of the null output.
#include "audio/audio_inputs.h"
#include "platform/pulse_audio_sources.h"

#include "support/printers.h"
#include "support/pulse/private_pulse.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using test_support::PrivatePulse;

namespace {

QString pipeSource(const QString &folder, const QString &name, const QString &properties)
{
    return QStringLiteral("module-pipe-source source_name=") + name + QStringLiteral(" file=") + folder + u'/' + name
        + QStringLiteral(".fifo format=s16le rate=16000 channels=1 source_properties='") + properties + u'\'';
}

class AudioInputsPulseTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        fifos = new QTemporaryDir(QStringLiteral("/tmp/parlio-fifo-XXXXXX"));
        pulse = new PrivatePulse({
            pipeSource(fifos->path(), QStringLiteral("usb_mic"), QStringLiteral("device.bus=usb device.description=Yeti")),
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
        ASSERT_TRUE(pulse->running()) << pulse->error().toStdString();
        platform::AudioSources::install(std::make_unique<platform::PulseAudioSources>());
    }
    void TearDown() override { platform::AudioSources::install(nullptr); }

    static inline QTemporaryDir *fifos = nullptr;
    static inline PrivatePulse *pulse = nullptr;
};

TEST_F(AudioInputsPulseTest, ListsTheMicrophonesButNotTheOutputMonitor)
{
    const QList<AudioInputs::Input> expected{
        {QStringLiteral("usb_mic"), QStringLiteral("Yeti")},
        {QStringLiteral("bt_mic"), QStringLiteral("Casque Bose")},
    };
    EXPECT_EQ(AudioInputs::list(), expected);
}

TEST_F(AudioInputsPulseTest, ReadsTheServersDefaultInputAndItsTransport)
{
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
    pulse->pactl({QStringLiteral("set-default-source"), PrivatePulse::outputMonitor()});
    EXPECT_EQ(AudioInputs::defaultDevice(), std::nullopt);
    EXPECT_EQ(AudioInputs::defaultName(), QStringLiteral("le micro du Mac"));
}

TEST_F(AudioInputsPulseTest, AnUnreachableServerGivesNothingQuickly)
{
    const QByteArray server = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", QByteArrayLiteral("unix:/nonexistent/parlio-no-pulse"));
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(AudioInputs::list().isEmpty());
    EXPECT_EQ(AudioInputs::defaultName(), QStringLiteral("le micro du Mac"));
    EXPECT_LT(clock.elapsed(), 2000);
    qputenv("PULSE_SERVER", server);
}

} // namespace
