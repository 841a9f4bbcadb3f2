// A fragmented m4a file as a crash leaves it: what is on disk while the writer still runs
// (a killed program flushes nothing more) reads back all but its last second. Written as
// the meeting recordings are, at their low bit rate (3 kB a fragment).
#include "platform/audio_range_reader.h"
#include "platform/m4a_writer.h"

#include "support/file_mode.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <sys/stat.h>

namespace {

constexpr int rate = 16000;

std::vector<float> tone(int frames, int offset)
{
    std::vector<float> samples(size_t(frames), 0.0f);
    for (int f = 0; f < frames; ++f)
        samples[size_t(f)] = 0.3f * float(std::sin(2 * M_PI * 440.0 * double(offset + f) / rate));
    return samples;
}

// Frames of the file at `path` that decode, or -1 when it does not open.
qint64 decodedFrames(const QString &path)
{
    std::unique_ptr<platform::AudioRangeReader> reader = platform::AudioRangeReader::open(path);
    if (!reader)
        return -1;
    std::vector<float> block(4096);
    qint64 total = 0;
    for (;;) {
        const qint64 got = reader->read(block.data(), qint64(block.size()));
        if (got <= 0)
            return total;
        total += got;
    }
}

// Short recordings matter most: the muxer's buffer would hold the first half minute.
class CutFragmentedFile : public ::testing::TestWithParam<double> { };

TEST_P(CutFragmentedFile, WhatIsOnDiskWhileWritingReadsBackAllButTheLastSecond)
{
    const double seconds = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("reunion-micro.m4a"));
    const QString cut = dir.filePath(QStringLiteral("coupe.m4a"));
    auto writer = platform::M4aWriter::create(
        path, rate, 1, platform::M4aWriter::meetingBitRate, platform::M4aWriter::Layout::Fragmented);
    ASSERT_NE(writer, nullptr);
    // 20 ms at a time, as a capture hands it over.
    constexpr int stretch = rate / 50;
    for (int at = 0; at < int(seconds * rate); at += stretch)
        ASSERT_TRUE(writer->write(tone(stretch, at).data(), stretch));

    ASSERT_TRUE(QFile::copy(path, cut));
    const qint64 frames = decodedFrames(cut);
    EXPECT_GE(frames, qint64((seconds - 1.2) * rate)) << "of " << seconds << " s written";
    EXPECT_LE(frames, qint64(seconds * rate));
    EXPECT_TRUE(writer->finish());
}

INSTANTIATE_TEST_SUITE_P(Lengths, CutFragmentedFile, ::testing::Values(2.5, 20.0, 45.0));

// A recording is the user's voice: 0600 from its creation, whatever the umask, whatever stood
// at its name (an older, wider file; a link, which is replaced and not written through).
TEST(M4aWriterFile, IsPrivateFromItsCreationAndNeverWrittenThroughALink)
{
    QTemporaryDir dir;
    const QString outside = dir.filePath(QStringLiteral("outside.txt"));
    QFile target(outside);
    ASSERT_TRUE(target.open(QIODevice::WriteOnly));
    target.write("garde");
    target.close();
    const QString wide = dir.filePath(QStringLiteral("wide.m4a"));
    ASSERT_TRUE(QFile::copy(outside, wide));
    ::chmod(QFile::encodeName(wide).constData(), 0666);
    const QString linked = dir.filePath(QStringLiteral("linked.m4a"));
    ASSERT_TRUE(QFile::link(outside, linked));

    const mode_t umaskBefore = ::umask(0);
    for (const auto layout : {platform::M4aWriter::Layout::Whole, platform::M4aWriter::Layout::Fragmented}) {
        for (const QString &path : {dir.filePath(QStringLiteral("new.m4a")), wide, linked}) {
            SCOPED_TRACE(path.toStdString());
            QFile::remove(dir.filePath(QStringLiteral("new.m4a")));
            auto writer = platform::M4aWriter::create(path, rate, 1, 0, layout);
            ASSERT_NE(writer, nullptr);
            EXPECT_EQ(test_support::modeOf(path), 0600) << "while it is written";
            ASSERT_TRUE(writer->write(tone(rate, 0).data(), rate));
            ASSERT_TRUE(writer->finish());
            EXPECT_EQ(test_support::modeOf(path), 0600);
            EXPECT_FALSE(QFileInfo(path).isSymLink());
            EXPECT_GT(decodedFrames(path), rate / 2) << "the file does not read back";
        }
    }
    ::umask(umaskBefore);
    ASSERT_TRUE(target.open(QIODevice::ReadOnly));
    EXPECT_EQ(target.readAll(), QByteArray("garde")) << "written through the link";
    EXPECT_EQ(test_support::modeOf(outside), 0644);
}

} // namespace
