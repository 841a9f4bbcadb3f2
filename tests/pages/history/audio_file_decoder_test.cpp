// Kept recordings decoded with FFmpeg into the PCM that playback feeds to the output.
#include "wav_fixture.h"

#include "platform/audio_file_decoder.h"
#include "platform/wav_pcm.h"

#include "support/temp_home.h"

#include <QDir>
#include <QScopeGuard>

#include <gtest/gtest.h>

namespace {

// Tests that decodeAudioFile turns a file on disk into PCM: a WAV's rate, channel count and sample
// bytes match what readWavPcm reads from the same bytes, two channels stay two, files that are not
// audio, empty or missing give no value, and a name FFmpeg could take for a protocol is read as a
// file. pathIn places every file the tests write in the temporary home.
QString pathIn(const QString &name)
{
    return QDir(test_support::tempHome()).filePath(name);
}

TEST(AudioFileDecoder, DecodesEverySampleAtTheFilesRate)
{
    const QByteArray wav = historyTest::toneWav(16000, 1, 8000);
    const QString path = pathIn(QStringLiteral("tone.wav"));
    ASSERT_TRUE(historyTest::writeFile(path, wav));

    const std::optional<platform::WavPcm> pcm = platform::decodeAudioFile(path);

    ASSERT_TRUE(pcm.has_value());
    EXPECT_EQ(pcm->rate, 16000);
    EXPECT_EQ(pcm->channels, 1);
    // readWavPcm on the very bytes written is the reference the decoded samples must equal.
    EXPECT_EQ(pcm->samples, platform::readWavPcm(wav)->samples);
}

TEST(AudioFileDecoder, KeepsStereo)
{
    const QString path = pathIn(QStringLiteral("stereo.wav"));
    ASSERT_TRUE(historyTest::writeFile(path, historyTest::toneWav(44100, 2, 4410)));
    const std::optional<platform::WavPcm> pcm = platform::decodeAudioFile(path);
    ASSERT_TRUE(pcm.has_value());
    EXPECT_EQ(pcm->channels, 2);
    // The expected size counts bytes: 4410 frames × 2 channels × 2 bytes = 17640.
    EXPECT_EQ(pcm->samples.size(), 4410 * 2 * 2);
}

TEST(AudioFileDecoder, FilesThatAreNotAudioGiveNothing)
{
    const QString garbage = pathIn(QStringLiteral("garbage.m4a"));
    ASSERT_TRUE(historyTest::writeFile(garbage, QByteArray(4096, 'x')));
    const QString empty = pathIn(QStringLiteral("empty.m4a"));
    ASSERT_TRUE(historyTest::writeFile(empty, QByteArray()));

    EXPECT_FALSE(platform::decodeAudioFile(garbage).has_value());
    EXPECT_FALSE(platform::decodeAudioFile(empty).has_value());
    EXPECT_FALSE(platform::decodeAudioFile(pathIn(QStringLiteral("missing.m4a"))).has_value());
}

TEST(AudioFileDecoder, ANameThatLooksLikeAProtocolIsStillAFile)
{
    // Without care FFmpeg reads "pipe:0" as the standard input.
    const QString before = QDir::currentPath();
    // The decode below gets a bare relative name, so the current directory must be the folder
    // where pathIn wrote the file.
    ASSERT_TRUE(QDir::setCurrent(test_support::tempHome()));
    // The guard puts the old directory back even when a later assertion ends the test early.
    const auto restore = qScopeGuard([&] { QDir::setCurrent(before); });
    ASSERT_TRUE(historyTest::writeFile(pathIn(QStringLiteral("pipe:0")), historyTest::toneWav(8000, 1, 800)));
    const std::optional<platform::WavPcm> pcm = platform::decodeAudioFile(QStringLiteral("pipe:0"));
    ASSERT_TRUE(pcm.has_value());
    // 800 frames × 1 channel × 2 bytes = 1600.
    EXPECT_EQ(pcm->samples.size(), 1600);
}

} // namespace
