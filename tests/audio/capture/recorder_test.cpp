// The dictation recorder's choice of microphone, its fall-backs and their note, its meter,
// its kept samples and its wall-clock length, against a fake sound server.
#include "audio/capture/recorder.h"
#include "platform/ffmpeg_library.h"
#include "platform/m4a_writer.h"

#include "fakes/fake_clock.h"
#include "support/folder_snapshot.h"
#include "support/scratch_places.h"
#include "support/temp_home.h"

#include "capture_fixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <csignal>
#include <memory>

#include <sys/resource.h>

using audio::Recorder;
using capture_test::CaptureTest;
using capture_test::FakeAudioCaptureSources;
using capture_test::tone;
using capture_test::waitUntil;
using platform::AudioTransport;

namespace {

QStringList logged;

void keepLines(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    if (QLatin1String(context.category) == QLatin1String("parlio.audio"))
        logged.append(message);
}

class RecorderTest : public CaptureTest {
protected:
    void SetUp() override
    {
        CaptureTest::SetUp();
        // FFmpeg is opened by the first recording of a run; the timings here are the
        // recorder's own.
        ASSERT_NE(platform::ffmpeg(), nullptr);
        logged.clear();
        previous = qInstallMessageHandler(keepLines);
    }
    void TearDown() override { qInstallMessageHandler(previous); }

    // The built-in microphone and a Bluetooth headset, the headset the server's default.
    void laptopWithHeadset()
    {
        addMic(1, QStringLiteral("internal"), QStringLiteral("Micro interne"), AudioTransport::BuiltIn);
        addMic(2, QStringLiteral("headset"), QStringLiteral("Casque"), AudioTransport::Bluetooth);
        server->defaultName = QStringLiteral("headset");
    }

    fakes::ManualClock clock;
    QtMessageHandler previous = nullptr;
};

TEST_F(RecorderTest, WithoutAChoiceTheBuiltInMicrophoneStandsInForABluetoothDefault)
{
    laptopWithHeadset();
    Recorder recorder(clock);
    ASSERT_TRUE(recorder.start());
    // No chosen microphone, so no retries: one open, and neither a fallback nor its log line
    // (the retry loop ends in one or the other).
    EXPECT_EQ(streams->opened, (QList<std::optional<quint32>>{1u}));
    EXPECT_EQ(recorder.listeningTo(), QStringLiteral("Micro interne"));
    EXPECT_FALSE(recorder.fellBack());
    EXPECT_FALSE(recorder.usingChosen());
    EXPECT_TRUE(logged.isEmpty());
    recorder.cancel();

    server->list[1].transport = AudioTransport::Usb;
    server->defaultName = QStringLiteral("headset");
    ASSERT_TRUE(recorder.start());
    EXPECT_EQ(streams->opened.last(), 2u) << "a USB default is used as it is";
    EXPECT_EQ(recorder.listeningTo(), QStringLiteral("Casque"));
    recorder.cancel();
}

TEST_F(RecorderTest, AMissingChosenMicrophoneIsTriedThreeTimesThenFallsBackWithItsNote)
{
    laptopWithHeadset();
    choose(QStringLiteral("usb-rode"), QStringLiteral("Rode NT"));
    Recorder recorder(clock);
    QElapsedTimer spent;
    spent.start();
    ASSERT_TRUE(recorder.start());
    EXPECT_GE(spent.elapsed(), 240);
    EXPECT_EQ(logged, QStringList{QStringLiteral("Parlio : micro choisi Rode NT impossible à ouvrir")});
    EXPECT_TRUE(recorder.fellBack());
    EXPECT_FALSE(recorder.usingChosen());
    // A chosen microphone is never replaced by the built-in one: the default is used.
    EXPECT_EQ(streams->opened.last(), 2u);
    EXPECT_EQ(recorder.fallbackNote(), QStringLiteral("Rode NT ne répond pas · j'écoute Casque"));
    recorder.cancel();
}

TEST_F(RecorderTest, APresentChosenMicrophoneIsUsedAtOnce)
{
    laptopWithHeadset();
    addMic(5, QStringLiteral("usb-rode"), QStringLiteral("Rode NT"));
    choose(QStringLiteral("usb-rode"), QStringLiteral("Rode"));
    Recorder recorder(clock);
    ASSERT_TRUE(recorder.start());
    EXPECT_TRUE(recorder.usingChosen());
    EXPECT_FALSE(recorder.fellBack());
    EXPECT_EQ(recorder.listeningTo(), QStringLiteral("Rode")) << "the stored name";
    EXPECT_EQ(streams->opened, (QList<std::optional<quint32>>{5u}));
    recorder.cancel();
}

TEST_F(RecorderTest, WithNoDeviceRecorderTheLastResortRecordsTheDefaultAndKeepsNothing)
{
    laptopWithHeadset();
    streams->working = QSet<quint32>{FakeAudioCaptureSources::defaultSource};
    Recorder recorder(clock);
    EXPECT_EQ(recorder.level(), 0.0f);
    EXPECT_EQ(recorder.peak(), 0.0f);
    ASSERT_TRUE(recorder.start());
    EXPECT_EQ(streams->opened.last(), std::nullopt);
    EXPECT_EQ(recorder.listeningTo(), QStringLiteral("Casque"));
    EXPECT_EQ(recorder.framesHeard(), -1);
    streams->feed(FakeAudioCaptureSources::defaultSource, tone(1600, 16000, 1, {0}, 0.5f), 1, 16000);
    ASSERT_TRUE(waitUntil([&] { return recorder.level() > 0.5f; }));
    recorder.stop();
    EXPECT_TRUE(recorder.pcm(0, 100000).empty());
    EXPECT_GT(recorder.peak(), 0.5f);
    EXPECT_TRUE(QFile::exists(recorder.url()));

    streams->working.clear();
    EXPECT_FALSE(recorder.start()) << "no way of recording at all";
}

TEST_F(RecorderTest, ASilentDeviceIsReopenedOnceThenReplacedByTheLastResort)
{
    addMic(1, QStringLiteral("usb"), QStringLiteral("Yeti"));
    server->defaultName = QStringLiteral("usb");
    Recorder recorder(clock);
    ASSERT_TRUE(recorder.start());
    EXPECT_EQ(recorder.framesHeard(), 0);
    EXPECT_FALSE(recorder.replaceSilentMic()) << "first: the same device again";
    EXPECT_EQ(streams->opened, (QList<std::optional<quint32>>{1u, 1u}));
    EXPECT_FALSE(recorder.fellBack());
    EXPECT_TRUE(recorder.replaceSilentMic()) << "then the last resort";
    EXPECT_EQ(streams->opened.last(), std::nullopt);
    EXPECT_TRUE(recorder.fellBack());
    EXPECT_EQ(recorder.fallbackNote(), QStringLiteral(" ne répond pas · j'écoute Yeti"));
    recorder.cancel();
    EXPECT_FALSE(QFile::exists(recorder.url()));

    // A device that delivers is left alone.
    ASSERT_TRUE(recorder.start());
    streams->feed(1, tone(320, 16000, 1, {0}, 0.2f), 1, 16000);
    ASSERT_TRUE(waitUntil([&] { return recorder.framesHeard() == 1; }));
    EXPECT_FALSE(recorder.replaceSilentMic());
    EXPECT_EQ(streams->opened.size(), 4);
    recorder.cancel();
}

TEST_F(RecorderTest, StopKeepsTheTakeAndReturnsItsWallClockLength)
{
    addMic(1, QStringLiteral("usb"), QStringLiteral("Yeti"));
    server->defaultName = QStringLiteral("usb");
    Recorder recorder(clock);
    ASSERT_TRUE(recorder.start());
    EXPECT_TRUE(recorder.url().endsWith(QStringLiteral("/parlio/parlio.m4a")));
    streams->feed(1, tone(16000, 48000, 1, {0}, 0.25f), 1, 48000);
    ASSERT_TRUE(waitUntil([&] { return recorder.framesHeard() == 1; }));
    EXPECT_NEAR(double(recorder.pcm(0, 100000).size()), 5333, 40) << "live samples while recording";
    const float level = recorder.level();
    clock.set(clock.now().addMSecs(2750));
    EXPECT_DOUBLE_EQ(recorder.stop(), 2.75) << "the wall clock, not the 0.33 s of audio";
    EXPECT_FLOAT_EQ(recorder.peak(), level);
    EXPECT_NEAR(double(recorder.pcm(-5, 100000).size()), 5333, 40);
    EXPECT_NEAR(platform::probeAudioFile(recorder.url())->seconds, 1.0 / 3, 0.05);
}

// With no private folder for the file, a take fails before any microphone is tried: neither
// the chosen microphone's retries (a quarter of a second on the main thread) nor its note.
// Whether the retries ran shows in what was opened and logged: an absent microphone's retries
// end with the note, a present one's open it; their time would not tell on a busy machine.
struct NoFolderCase {
    const char *label;
    bool chosenPresent;
};

class RecorderWithoutFolder : public RecorderTest, public ::testing::WithParamInterface<NoFolderCase> { };

TEST_P(RecorderWithoutFolder, ATakeFailsAtOnceWithoutTryingAMicrophone)
{
    laptopWithHeadset();
    if (GetParam().chosenPresent)
        addMic(5, QStringLiteral("usb-rode"), QStringLiteral("Rode NT"));
    choose(QStringLiteral("usb-rode"), QStringLiteral("Rode NT"));
    const test_support::LinkedOldThings linked(
        qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/parlio"),
        test_support::tempHome() + QStringLiteral("/autre-programme"));
    ASSERT_TRUE(linked.linked);
    Recorder recorder(clock);
    {
        const test_support::RuntimeDirClosed closed;
        ASSERT_TRUE(closed.closed);
        EXPECT_FALSE(recorder.start());
        EXPECT_TRUE(recorder.url().isEmpty());
        EXPECT_TRUE(streams->opened.isEmpty());
        EXPECT_TRUE(logged.isEmpty()) << logged.join(u'\n').toStdString();
        EXPECT_FALSE(recorder.fellBack());
    }
    // The folder is asked again at the next take: one of the run's own will do.
    ASSERT_TRUE(recorder.start());
    EXPECT_TRUE(recorder.url().contains(QStringLiteral("/parlio-secours-"))) << recorder.url().toStdString();
    recorder.cancel();
    EXPECT_EQ(test_support::folderSnapshot(linked.outside), linked.before);
}

INSTANTIATE_TEST_SUITE_P(Cases, RecorderWithoutFolder,
    ::testing::Values(
        NoFolderCase{"ChosenMicrophonePresent", true}, NoFolderCase{"ChosenMicrophoneMissing", false}),
    [](const auto &info) { return std::string(info.param.label); });

// A take whose file cannot be made records nothing: each device fails as one that does not
// open, the recorder moves on through them all, closes every capture it opened and fails the
// take, which the coordinator then reports. Once the file can be made again, takes record.
struct UnmakeableFile {
    const char *label;
    // Keeps the file at `path` from being made while it lives.
    std::function<std::shared_ptr<void>(const QString &path)> obstacle;
};

class RecorderFileCannotBeCreated : public RecorderTest,
                                    public ::testing::WithParamInterface<UnmakeableFile> { };

TEST_P(RecorderFileCannotBeCreated, EveryDeviceIsTriedThenTheTakeFails)
{
    laptopWithHeadset();
    addMic(5, QStringLiteral("usb-rode"), QStringLiteral("Rode NT"));
    choose(QStringLiteral("usb-rode"), QStringLiteral("Rode NT"));
    const QString take = platform::folders::scratchDir() + QStringLiteral("/parlio.m4a");
    Recorder recorder(clock);
    {
        const std::shared_ptr<void> blocked = GetParam().obstacle(take);
        EXPECT_FALSE(recorder.start());
    }
    EXPECT_EQ(recorder.url(), take);
    // The chosen microphone three times, the default input, the last resort.
    EXPECT_EQ(streams->opened, (QList<std::optional<quint32>>{5u, 5u, 5u, 2u, std::nullopt}));
    EXPECT_EQ(streams->openCount(), 0) << "no capture is left open";
    EXPECT_TRUE(recorder.fellBack());
    EXPECT_TRUE(logged.contains(QStringLiteral("Parlio : micro choisi Rode NT impossible à ouvrir")))
        << logged.join(u'\n').toStdString();
    EXPECT_TRUE(logged.contains(QStringLiteral("Parlio : impossible de créer ") + take))
        << logged.join(u'\n').toStdString();
    EXPECT_EQ(recorder.level(), 0.0f);
    EXPECT_EQ(recorder.framesHeard(), -1);

    ASSERT_TRUE(recorder.start());
    EXPECT_TRUE(recorder.usingChosen());
    streams->feed(5, tone(8000, 16000, 1, {0}, 0.3f), 1, 16000);
    ASSERT_TRUE(waitUntil([&] { return recorder.framesHeard() == 1; }));
    recorder.stop();
    EXPECT_NEAR(platform::probeAudioFile(take)->seconds, 0.5, 0.05);
}

INSTANTIATE_TEST_SUITE_P(Cases, RecorderFileCannotBeCreated,
    ::testing::Values(UnmakeableFile{"AFolderInItsPlace",
                          [](const QString &path) -> std::shared_ptr<void> {
                              EXPECT_TRUE(QDir().mkpath(path + QStringLiteral("/dedans")));
                              return std::shared_ptr<void>(
                                  nullptr, [path](void *) { QDir(path).removeRecursively(); });
                          }},
        // A disk with less room left than a take's first seconds, as this process's file size
        // limit makes it; going past the limit is an error here, not the end of the process.
        UnmakeableFile{"NoRoomOnItsDisk",
            [](const QString &) -> std::shared_ptr<void> {
                rlimit before{};
                EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
                rlimit small = before;
                small.rlim_cur = 4096;
                EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
                const auto previous = std::signal(SIGXFSZ, SIG_IGN);
                return std::shared_ptr<void>(nullptr, [before, previous](void *) {
                    ::setrlimit(RLIMIT_FSIZE, &before);
                    std::signal(SIGXFSZ, previous);
                });
            }}),
    [](const auto &info) { return std::string(info.param.label); });

// A file that cannot be made only while the chosen microphone opens: the take goes on, on
// the next device, as for a chosen microphone that does not open.
TEST_F(RecorderTest, FileCannotBeCreatedForTheChosenMicrophoneSoTheNextDeviceRecords)
{
    laptopWithHeadset();
    addMic(5, QStringLiteral("usb-rode"), QStringLiteral("Rode NT"));
    choose(QStringLiteral("usb-rode"), QStringLiteral("Rode NT"));
    const QString take = platform::folders::scratchDir() + QStringLiteral("/parlio.m4a");
    streams->onOpen = [&take](quint32 source) {
        if (source == 5u)
            QDir().mkpath(take);
        else
            QDir().rmdir(take);
    };
    Recorder recorder(clock);
    ASSERT_TRUE(recorder.start());
    EXPECT_EQ(streams->opened, (QList<std::optional<quint32>>{5u, 5u, 5u, 2u}));
    EXPECT_EQ(streams->openCount(), 1);
    EXPECT_TRUE(recorder.fellBack());
    EXPECT_FALSE(recorder.usingChosen());
    EXPECT_EQ(recorder.fallbackNote(), QStringLiteral("Rode NT ne répond pas · j'écoute Casque"));
    streams->feed(2, tone(8000, 16000, 1, {0}, 0.3f), 1, 16000);
    ASSERT_TRUE(waitUntil([&] { return recorder.framesHeard() == 1; }));
    recorder.stop();
    EXPECT_NEAR(platform::probeAudioFile(take)->seconds, 0.5, 0.05);
}

TEST_F(RecorderTest, AskingPermissionAnswersYesAtOnce)
{
    std::optional<bool> answer;
    Recorder::askPermission([&answer](bool granted) { answer = granted; });
    EXPECT_EQ(answer, true);
}

} // namespace
