// The device recorder against a fake capture and real FFmpeg files: conversion to 16 kHz mono,
// the m4a file's format and length, kept samples, counters, and stopping.
#include "audio/capture/device_recorder.h"
#include "platform/folders.h"
#include "platform/m4a_writer.h"

#include "capture_fixture.h"

#include <QFile>

using audio::DeviceRecorder;
using capture_test::CaptureTest;
using capture_test::tone;
using capture_test::waitUntil;

namespace {

class DeviceRecorderTest : public CaptureTest {
protected:
    QString path() const { return platform::folders::privateTempDir() + QStringLiteral("/take.m4a"); }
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
