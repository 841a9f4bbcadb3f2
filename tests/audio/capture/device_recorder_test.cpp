// The device recorder against a fake capture and real FFmpeg files: conversion to 16 kHz mono,
// the m4a file's format and length, kept samples, counters, and stopping.
#include "audio/capture/device_recorder.h"
#include "platform/folders.h"
#include "platform/m4a_writer.h"

#include "capture_fixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <future>
#include <thread>

using audio::DeviceRecorder;
using capture_test::CaptureTest;
using capture_test::tone;
using capture_test::waitUntil;

namespace {

class DeviceRecorderTest : public CaptureTest {
protected:
    QString path() const { return platform::folders::privateTempDir() + QStringLiteral("/take.m4a"); }

    // A file maker that waits for `go` before making the file, as FFmpeg's loading after a
    // rest makes it wait; `started` is set once it waits.
    static DeviceRecorder::FileMaker slowMaker(std::shared_future<void> go, std::promise<void> &started)
    {
        return [go, &started](const QString &to, int rate, platform::M4aWriter::Layout layout) {
            started.set_value();
            go.wait();
            return platform::M4aWriter::create(to, rate, 1, 0, layout);
        };
    }
};

TEST_F(DeviceRecorderTest, WritesSixteenKilohertzMonoAacOfTheLoudChannelAndKeepsItsSamples)
{
    addMic(3, QStringLiteral("stereo"), QStringLiteral("Stéréo"));
    auto recorder = DeviceRecorder::create(3u, path(), 16000, true);
    ASSERT_NE(recorder, nullptr);
    EXPECT_EQ(recorder->blocks(), 0);
    EXPECT_FALSE(recorder->gotData());

    // 1.5 s of 48 kHz stereo, 20 ms a block: left silent, right a 440 Hz tone.
    const int blocks = 75;
    for (int b = 0; b < blocks; ++b)
        ASSERT_EQ(streams->feed(3, tone(960, 48000, 2, {1}, 0.5f, 440, b * 960), 2, 48000), 1);
    ASSERT_TRUE(waitUntil([&] { return recorder->blocks() == blocks; }));
    EXPECT_TRUE(recorder->gotData());
    EXPECT_NEAR(
        recorder->level(), DeviceRecorder::levelOf(std::vector<float>(960, 0.5f / std::sqrt(2.0f))), 0.01);
    recorder->stop();
    EXPECT_EQ(streams->openCount(), 0);

    // The kept samples are the right channel at 16 kHz: 1.5 s, a sine of peak about 0.5.
    const qint64 kept = recorder->pcmCount();
    EXPECT_NEAR(double(kept), 24000, 40);
    const std::vector<float> middle = recorder->pcm(8000, 8400);
    ASSERT_EQ(middle.size(), 400u);
    EXPECT_NEAR(*std::max_element(middle.begin(), middle.end()), 0.5f, 0.02f);

    const std::optional<platform::AudioFileFacts> facts = platform::probeAudioFile(path());
    ASSERT_TRUE(facts.has_value());
    EXPECT_EQ(facts->codec, QStringLiteral("aac"));
    EXPECT_EQ(facts->rate, 16000);
    EXPECT_EQ(facts->channels, 1);
    EXPECT_NEAR(facts->seconds, 1.5, 0.05);
}

// Making the file's encoder can take a moment (FFmpeg loads on first use): the microphone is
// already open by then, and what it heard meanwhile is in the file.
TEST_F(DeviceRecorderTest, TheMicrophoneOpensBeforeTheFileAndWhatItHeardMeanwhileIsKept)
{
    addMic(1, QStringLiteral("mic"), QStringLiteral("Micro"));
    std::optional<bool> fileAtOpen;
    streams->onOpen = [&](quint32 source) {
        fileAtOpen = QFile::exists(path());
        streams->feed(source, tone(1600, 16000, 1, {0}, 0.5f, 440, 0), 1, 16000);
    };
    auto recorder = DeviceRecorder::create(1u, path(), 16000, true);
    ASSERT_NE(recorder, nullptr);
    EXPECT_EQ(fileAtOpen, std::optional(false));
    ASSERT_EQ(streams->feed(1, tone(1600, 16000, 1, {0}, 0.5f, 440, 1600), 1, 16000), 1);
    ASSERT_TRUE(waitUntil([&] { return recorder->blocks() == 2; }));
    recorder->stop();
    EXPECT_EQ(recorder->pcmCount(), 3200);
    const std::optional<platform::AudioFileFacts> facts = platform::probeAudioFile(path());
    ASSERT_TRUE(facts.has_value());
    EXPECT_NEAR(facts->seconds, 0.2, 0.03);
}

// Making the file after a rest loads FFmpeg, the better part of a second on a busy computer:
// the caller's thread (the main thread, at the dictation key's press) goes on meanwhile, the
// samples are kept at once, and what was heard goes into the file once it exists.
TEST_F(DeviceRecorderTest, TheCallerGoesOnWhileTheFileIsMadeAndNothingHeardMeanwhileIsLost)
{
    addMic(1, QStringLiteral("mic"), QStringLiteral("Micro"));
    std::promise<void> go;
    std::promise<void> started;
    auto recorder = DeviceRecorder::create(1u, path(), 16000, true, platform::M4aWriter::Layout::Whole,
        slowMaker(go.get_future().share(), started));
    ASSERT_NE(recorder, nullptr);
    started.get_future().wait();

    // The main thread's event loop turns while the file is still being made.
    int turns = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++turns; });
    tick.start(5);
    ASSERT_EQ(streams->feed(1, tone(3200, 16000, 1, {0}, 0.5f, 440, 0), 1, 16000), 1);
    // Counted in turns rather than time, so that a busy machine that wakes the loop late only
    // makes the wait longer; the file is not made before `go`, however long that takes.
    QElapsedTimer waited;
    waited.start();
    while ((turns < 5 || recorder->pcmCount() < 3200) && waited.elapsed() < 20'000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_GE(turns, 5);
    EXPECT_FALSE(recorder->hasFile());
    EXPECT_EQ(recorder->pcmCount(), 3200) << "the samples are kept before the file exists";

    go.set_value();
    ASSERT_TRUE(waitUntil([&] { return recorder->hasFile(); }));
    ASSERT_EQ(streams->feed(1, tone(1600, 16000, 1, {0}, 0.5f, 440, 3200), 1, 16000), 1);
    ASSERT_TRUE(waitUntil([&] { return recorder->blocks() == 2; }));
    recorder->stop();
    EXPECT_EQ(recorder->pcmCount(), 4800);
    const std::optional<platform::AudioFileFacts> facts = platform::probeAudioFile(path());
    ASSERT_TRUE(facts.has_value());
    EXPECT_NEAR(facts->seconds, 0.3, 0.03);
}

// A take given up while its file is still being made (a chord typed with a dictation key that
// is a modifier) ends at once and leaves no file, and the next take of the same name keeps its.
TEST_F(DeviceRecorderTest, ATakeGivenUpWhileItsFileIsMadeEndsAtOnceAndLeavesTheNextTakesFile)
{
    addMic(1, QStringLiteral("mic"), QStringLiteral("Micro"));
    std::promise<void> go;
    std::promise<void> started;
    auto given = DeviceRecorder::create(1u, path(), 16000, true, platform::M4aWriter::Layout::Whole,
        slowMaker(go.get_future().share(), started));
    ASSERT_NE(given, nullptr);
    started.get_future().wait();
    // The maker goes on only when let go. A take that waited for its file would end only once
    // a watchdog lets the maker go, ten seconds on: whether it ended before that is the
    // verdict, which no scheduling delay can turn.
    std::promise<void> ended;
    std::future<void> endSeen = ended.get_future();
    bool letGoByTheWatchdog = false;
    std::thread watchdog([&] {
        if (endSeen.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            letGoByTheWatchdog = true;
            go.set_value();
        }
    });
    given->discard();
    given.reset();
    ended.set_value();
    watchdog.join();
    EXPECT_FALSE(letGoByTheWatchdog) << "the file being made is not waited for";

    auto next = DeviceRecorder::create(1u, path(), 16000, true);
    ASSERT_NE(next, nullptr);
    if (!letGoByTheWatchdog)
        go.set_value();
    ASSERT_EQ(streams->feed(1, tone(8000, 16000, 1, {0}, 0.5f), 1, 16000), 1);
    ASSERT_TRUE(waitUntil([&] { return next->blocks() == 1; }));
    next->stop();
    const std::optional<platform::AudioFileFacts> facts = platform::probeAudioFile(path());
    ASSERT_TRUE(facts.has_value()) << "the given-up take's file was deleted before this one was made";
    EXPECT_NEAR(facts->seconds, 0.5, 0.03);

    // Given up once its file exists, a take deletes it itself.
    auto third = DeviceRecorder::create(1u, path(), 16000, true);
    ASSERT_NE(third, nullptr);
    ASSERT_TRUE(waitUntil([&] { return third->hasFile(); }));
    third->discard();
    EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(DeviceRecorderTest, KeptSamplesAreClampedToWhatExists)
{
    addMic(1, QStringLiteral("mic"), QStringLiteral("Micro"));
    auto recorder = DeviceRecorder::create(1u, path(), 16000, true);
    ASSERT_NE(recorder, nullptr);
    recorder->write({{0.1f, 0.2f, 0.3f, 0.4f}, 16000});
    struct Case {
        qint64 from, to;
        std::vector<float> expected;
    };
    for (const Case &c :
        {Case{-5, 10, {0.1f, 0.2f, 0.3f, 0.4f}}, Case{10, 20, {}}, Case{3, 1, {}}, Case{1, 3, {0.2f, 0.3f}}})
        EXPECT_EQ(recorder->pcm(c.from, c.to), c.expected) << c.from << ".." << c.to;
}

TEST_F(DeviceRecorderTest, WithoutKeepingNothingIsKeptButTheFileIsWritten)
{
    addMic(1, QStringLiteral("mic"), QStringLiteral("Micro"));
    auto recorder = DeviceRecorder::create(1u, path(), 16000, false);
    ASSERT_NE(recorder, nullptr);
    recorder->write({tone(16000, 16000, 1, {0}, 0.3f), 16000});
    recorder->stop();
    EXPECT_EQ(recorder->pcmCount(), 0);
    EXPECT_NEAR(platform::probeAudioFile(path())->seconds, 1.0, 0.05);
}

TEST_F(DeviceRecorderTest, NoBlockIsWrittenAfterStopAndAFailedCaptureLeavesNoFile)
{
    addMic(1, QStringLiteral("mic"), QStringLiteral("Micro"));
    auto recorder = DeviceRecorder::create(1u, path(), 16000, true);
    ASSERT_NE(recorder, nullptr);
    recorder->stop();
    EXPECT_EQ(streams->feed(1, tone(320, 16000, 1, {0}, 0.3f), 1, 16000), 0) << "the capture is closed";
    recorder->write({tone(320, 16000, 1, {0}, 0.3f), 16000});
    EXPECT_EQ(recorder->pcmCount(), 0) << "a stopped recorder counts but keeps nothing";

    QFile::remove(path());
    EXPECT_EQ(DeviceRecorder::create(9u, path(), 16000, true), nullptr) << "no such source";
    EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(DeviceRecorderTest, SwitchingSourcesWritesOnIntoTheSameFile)
{
    addMic(1, QStringLiteral("one"), QStringLiteral("Un"));
    addMic(2, QStringLiteral("two"), QStringLiteral("Deux"));
    auto recorder = DeviceRecorder::create(1u, path(), 16000, true);
    ASSERT_NE(recorder, nullptr);
    streams->feed(1, tone(8000, 16000, 1, {0}, 0.3f), 1, 16000);
    ASSERT_TRUE(waitUntil([&] { return recorder->blocks() == 1; }));
    ASSERT_TRUE(recorder->switchTo(2u));
    EXPECT_EQ(streams->feed(1, tone(8000, 16000, 1, {0}, 0.3f), 1, 16000), 0) << "the old source is closed";
    streams->feed(2, tone(4410, 44100, 1, {0}, 0.3f), 1, 44100);
    ASSERT_TRUE(waitUntil([&] { return recorder->blocks() == 2; }));
    EXPECT_FALSE(recorder->switchTo(7u));
    recorder->stop();
    EXPECT_NEAR(double(recorder->pcmCount()), 9600, 40);
    EXPECT_NEAR(platform::probeAudioFile(path())->seconds, 0.6, 0.05);
}

} // namespace
