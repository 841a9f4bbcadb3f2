// Capture from a real, private PulseAudio daemon: FIFO-fed microphones announced as built-in,
// Bluetooth or USB, a stereo one fed a silent left and a tone right, and one nobody feeds.
#include "audio/audio_inputs.h"
#include "audio/capture/device_input.h"
#include "audio/capture/device_recorder.h"
#include "audio/capture/meeting_mic.h"
#include "audio/capture/recorder.h"
#include "platform/audio_capture.h"
#include "platform/folders.h"
#include "platform/m4a_writer.h"
#include "platform/pulse_audio_capture.h"
#include "platform/pulse_audio_sources.h"
#include "platform/pulse_library.h"
#include "store/defaults.h"
#include "store/prefs.h"

#include "support/printers.h"
#include "support/pulse/private_pulse.h"
#include "support/wait_until.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

using test_support::PipeWriter;
using test_support::PrivatePulse;

namespace {

constexpr double pi = 3.14159265358979323846;

// Interleaved frames: `channel` carries a sine of `amplitude`, the others silence.
std::vector<float> toneIn(int channel, int channels, int frames, int rate, float amplitude)
{
    std::vector<float> samples(size_t(frames) * size_t(channels), 0.0f);
    for (int f = 0; f < frames; ++f)
        samples[size_t(f) * size_t(channels) + size_t(channel)]
            = amplitude * float(std::sin(2 * pi * 440 * f / rate));
    return samples;
}

// Polls every 5 ms.
bool waitUntil(const std::function<bool()> &done, int ms = 5000)
{
    return test_support::waitUntil(done, ms, std::chrono::milliseconds(5));
}

QStringList logged;
std::mutex loggedMutex;

void keepLines(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    std::lock_guard lock(loggedMutex);
    if (QLatin1String(context.category) == QLatin1String("parlio.audio"))
        logged.append(message);
}

class CapturePulseTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // libpulse is opened at its first use; opened here, the cases that time a refusal time
        // only the refusal.
        platform::pulseLibrary();
        fifos = new QTemporaryDir(QStringLiteral("/tmp/parlio-fifo-XXXXXX"));
        const QString dir = fifos->path();
        pulse = new PrivatePulse({
            PrivatePulse::pipeSource(dir, QStringLiteral("internal_mic"), 48000, 2,
                QStringLiteral("device.form_factor=internal device.description=\"Micro interne\"")),
            PrivatePulse::pipeSource(dir, QStringLiteral("bt_mic"), 16000, 1,
                QStringLiteral("device.bus=bluetooth device.description=Casque")),
            PrivatePulse::pipeSource(dir, QStringLiteral("quiet_mic"), 16000, 1,
                QStringLiteral("device.bus=usb device.description=Muet")),
            PrivatePulse::pipeSource(dir, QStringLiteral("zero_mic"), 16000, 1,
                QStringLiteral("device.bus=usb device.description=Zero")),
            PrivatePulse::pipeSource(dir, QStringLiteral("early_mic"), 16000, 1,
                QStringLiteral("device.bus=usb device.description=Bavard")),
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
        platform::AudioCaptureSources::install(std::make_unique<platform::PulseAudioCaptureSources>());
        logged.clear();
        previous = qInstallMessageHandler(keepLines);
    }
    void TearDown() override { qInstallMessageHandler(previous); }

    static QString fifo(const char *name)
    {
        return PrivatePulse::fifoPath(fifos->path(), QLatin1String(name));
    }
    static quint32 indexOf(const QString &name)
    {
        for (const platform::AudioSource &source : platform::AudioSources::shared().sources()) {
            if (source.name == name)
                return source.index;
        }
        return 0;
    }
    static QStringList lines()
    {
        std::lock_guard lock(loggedMutex);
        return logged;
    }

    static inline QTemporaryDir *fifos = nullptr;
    static inline PrivatePulse *pulse = nullptr;
    QtMessageHandler previous = nullptr;
};

TEST_F(CapturePulseTest, MonoIsTheLoudChannelFromTheFirstBlock)
{
    std::mutex mutex;
    std::vector<audio::MonoBlock> blocks;
    auto input = audio::DeviceInput::open(
        indexOf(QStringLiteral("internal_mic")), [&](const audio::MonoBlock &block) {
            std::lock_guard lock(mutex);
            blocks.push_back(block);
        });
    ASSERT_NE(input, nullptr);
    const std::vector<float> fed = toneIn(1, 2, 4800, 48000, 0.5f);
    PipeWriter writer(fifo("internal_mic"), test_support::s16le(fed), 48000 * 2 * 2);
    ASSERT_TRUE(waitUntil([&] {
        std::lock_guard lock(mutex);
        size_t frames = 0;
        for (const auto &block : blocks)
            frames += block.samples.size();
        return frames >= 4800;
    }));
    input->stop();
    std::lock_guard lock(mutex);
    ASSERT_FALSE(blocks.empty());
    EXPECT_EQ(blocks[0].rate, 48000);
    for (size_t f = 0; f < blocks[0].samples.size(); ++f)
        ASSERT_NEAR(blocks[0].samples[f], fed[f * 2 + 1], 0.0001) << "frame " << f;
}

TEST_F(CapturePulseTest, ABluetoothDefaultRecordsFromTheBuiltInMicrophoneIntoAnExactFile)
{
    pulse->pactl({QStringLiteral("set-default-source"), QStringLiteral("bt_mic")});
    audio::Recorder recorder;
    ASSERT_TRUE(recorder.start());
    EXPECT_EQ(recorder.listeningTo(), QStringLiteral("Micro interne"));
    EXPECT_FALSE(recorder.fellBack());

    PipeWriter writer(
        fifo("internal_mic"), test_support::s16le(toneIn(1, 2, 48000, 48000, 0.5f)), 48000 * 2 * 2);
    writer.wait();
    ASSERT_TRUE(waitUntil([&] { return recorder.pcm(0, 1 << 20).size() >= 15950; }))
        << recorder.pcm(0, 1 << 20).size() << " samples after " << recorder.framesHeard() << " blocks";
    QThread::msleep(100);
    EXPECT_GT(recorder.level(), 0.8f);
    recorder.stop();
    const std::vector<float> kept = recorder.pcm(0, 1 << 20);
    EXPECT_NEAR(double(kept.size()), 16000, 20);
    EXPECT_NEAR(*std::max_element(kept.begin() + 4000, kept.end() - 4000), 0.5f, 0.02f);

    const std::optional<platform::AudioFileFacts> facts = platform::probeAudioFile(recorder.url());
    ASSERT_TRUE(facts.has_value());
    EXPECT_EQ(facts->codec, QStringLiteral("aac"));
    EXPECT_EQ(facts->rate, 16000);
    EXPECT_EQ(facts->channels, 1);
    EXPECT_NEAR(facts->seconds, 1.0, 0.05);
}

TEST_F(CapturePulseTest, AMissingChosenMicrophoneFallsBackToTheDefault)
{
    pulse->pactl({QStringLiteral("set-default-source"), QStringLiteral("quiet_mic")});
    Prefs::d().setValue(QStringLiteral("micUID"), QStringLiteral("usb_rode"));
    Prefs::d().setValue(QStringLiteral("micName"), QStringLiteral("Rode"));
    audio::Recorder recorder;
    QElapsedTimer spent;
    spent.start();
    ASSERT_TRUE(recorder.start());
    EXPECT_GE(spent.elapsed(), 240);
    EXPECT_EQ(lines(), QStringList{QStringLiteral("Parlio : micro choisi Rode impossible à ouvrir")});
    EXPECT_EQ(recorder.fallbackNote(), QStringLiteral("Rode ne répond pas · j'écoute Muet"));
    // The quiet microphone delivers nothing: reopened once, then the last resort.
    EXPECT_EQ(recorder.framesHeard(), 0);
    EXPECT_FALSE(recorder.replaceSilentMic());
    EXPECT_TRUE(recorder.replaceSilentMic());
    EXPECT_EQ(recorder.framesHeard(), -1);
    recorder.cancel();
}

// A microphone that delivers digital silence is working: it is kept, and the take's peak
// stays 0 for the coordinator's silence test.
TEST_F(CapturePulseTest, AMicrophoneDeliveringOnlyZerosIsKeptWithAPeakOfZero)
{
    pulse->pactl({QStringLiteral("set-default-source"), QStringLiteral("zero_mic")});
    audio::Recorder recorder;
    ASSERT_TRUE(recorder.start());
    EXPECT_EQ(recorder.listeningTo(), QStringLiteral("Zero"));
    PipeWriter writer(fifo("zero_mic"), QByteArray(16000, '\0'));
    writer.wait();
    ASSERT_TRUE(waitUntil([&] { return recorder.framesHeard() > 0; }));
    EXPECT_FALSE(recorder.replaceSilentMic());
    EXPECT_EQ(recorder.level(), 0.0f);
    recorder.stop();
    EXPECT_EQ(recorder.peak(), 0.0f);
    EXPECT_FALSE(recorder.pcm(0, 1 << 20).empty());
}

TEST_F(CapturePulseTest, ARenamedDeviceFoundByNameRewritesTheStoredIdentifier)
{
    Prefs::d().setValue(QStringLiteral("micUID"), QStringLiteral("bluez_source.old"));
    Prefs::d().setValue(QStringLiteral("micName"), QStringLiteral("Casque"));
    EXPECT_EQ(AudioInputs::chosen(), indexOf(QStringLiteral("bt_mic")));
    EXPECT_EQ(Prefs::d().text(QStringLiteral("micUID")), QStringLiteral("bt_mic"));
}

TEST_F(CapturePulseTest, ASourceThatDoesNotExistIsRefusedQuickly)
{
    const QString path = platform::folders::privateTempDir() + QStringLiteral("/nothing.m4a");
    // The first refusal also connects to the server, which a loaded machine can slow down.
    EXPECT_EQ(audio::DeviceRecorder::create(9999u, path, 16000, true), nullptr);
    // On the connection made, the server's answer refuses at once; a stream started on the
    // missing source would instead be waited for until the one-second limit, every time. The
    // quickest of three tries is the one a loaded machine disturbed least.
    qint64 quickest = std::numeric_limits<qint64>::max();
    for (int attempt = 0; attempt < 3; ++attempt) {
        QElapsedTimer spent;
        spent.start();
        EXPECT_EQ(audio::DeviceRecorder::create(9999u, path, 16000, true), nullptr);
        quickest = std::min(quickest, spent.elapsed());
    }
    EXPECT_LT(quickest, 1000);
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(CapturePulseTest, TheMeetingMicrophoneReopensASourceThatNeverDelivers)
{
    pulse->pactl({QStringLiteral("set-default-source"), QStringLiteral("quiet_mic")});
    const QString path = platform::folders::privateTempDir() + QStringLiteral("/reunion.m4a");
    auto mic = audio::MeetingMic::create(path, 16000);
    ASSERT_NE(mic, nullptr);
    EXPECT_EQ(mic->listeningTo(), QStringLiteral("Muet"));
    const QDateTime start = QDateTime::currentDateTimeUtc();
    mic->keepAlive(start);
    mic->keepAlive(start.addSecs(1));
    mic->keepAlive(start.addMSecs(4100));
    EXPECT_EQ(lines(), QStringList{QStringLiteral("Parlio : réunion, micro rouvert sur Muet")});
    EXPECT_EQ(mic->blocks(), 0);
    mic->stop();
    EXPECT_TRUE(QFile::exists(path));
}

// A microphone whose source kept what it heard before the take (a FIFO fed for 10 s) hands it
// all over at the stream's start: the take holds only the time it lasted, so the streamer
// never finds pieces of old sound to send.
TEST_F(CapturePulseTest, ATakeHoldsNothingHeardBeforeItsStart)
{
    constexpr int rate = 16000;
    PipeWriter writer(fifo("early_mic"), test_support::s16le(toneIn(0, 1, 14 * rate, rate, 0.3f)), rate * 2);
    QThread::sleep(10);
    pulse->pactl({QStringLiteral("set-default-source"), QStringLiteral("early_mic")});
    audio::Recorder recorder;
    QElapsedTimer take;
    take.start();
    ASSERT_TRUE(recorder.start());
    ASSERT_EQ(recorder.listeningTo(), QStringLiteral("Bavard"));
    QThread::msleep(1000);
    EXPECT_LE(double(recorder.pcm(0, 1 << 22).size()), (double(take.elapsed()) / 1000 + 0.15) * rate);
    QThread::msleep(1000);
    recorder.stop();
    const double seconds = double(take.elapsed()) / 1000;
    EXPECT_NEAR(double(recorder.pcm(0, 1 << 22).size()) / rate, seconds, 0.2);
    const std::optional<platform::AudioFileFacts> facts = platform::probeAudioFile(recorder.url());
    ASSERT_TRUE(facts.has_value());
    // The take's own length: on a busy machine the two sleeps last longer than asked.
    EXPECT_NEAR(facts->seconds, seconds, 0.2);
    writer.stop();
}

} // namespace
