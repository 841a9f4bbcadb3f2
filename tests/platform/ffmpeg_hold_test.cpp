// The FFmpeg libraries are closed once nothing has used them for a while, and opened again
// for the next recording: a resting program does not keep their hundred-odd libraries.
#include "platform/ffmpeg_hold.h"
#include "platform/ffmpeg_library.h"
#include "platform/m4a_writer.h"
#include "platform/rate_converter.h"
#include "platform/timeline.h"

#include "fakes/manual_timeline.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr qint64 restMs = std::chrono::milliseconds(platform::FfmpegHold::rest).count();

class FfmpegRest : public ::testing::Test {
protected:
    FfmpegRest()
    {
        auto owned = std::make_unique<fakes::ManualTimeline>();
        timeline = owned.get();
        platform::Timeline::install(std::move(owned));
    }
    ~FfmpegRest() override { platform::Timeline::install(nullptr); }

    // The rest starts on the main thread's event loop and runs on the timeline; the
    // libraries are closed on a worker.
    void pass(qint64 ms)
    {
        QCoreApplication::processEvents();
        timeline->advance(ms);
        QThreadPool::globalInstance()->waitForDone();
    }

    // A second of a 440 Hz tone written to `name`; true when the file was finished.
    bool writeTake(const QString &name)
    {
        std::unique_ptr<platform::M4aWriter> writer
            = platform::M4aWriter::create(dir.filePath(name), 16000, 1);
        if (!writer)
            return false;
        std::vector<float> tone(16000);
        for (size_t i = 0; i < tone.size(); ++i)
            tone[i] = 0.3f * float(std::sin(2 * 3.14159265358979 * 440 * double(i) / 16000));
        return writer->write(tone.data(), qsizetype(tone.size())) && writer->finish();
    }

    fakes::ManualTimeline *timeline = nullptr;
    QTemporaryDir dir;
};

TEST_F(FfmpegRest, LibrariesCloseOnceTheLastUseHasRestedAndOpenAgainForTheNext)
{
    ASSERT_TRUE(writeTake(QStringLiteral("first.m4a")));
    ASSERT_TRUE(platform::ffmpegLoaded());

    pass(restMs - 1000);
    EXPECT_TRUE(platform::ffmpegLoaded());
    pass(1000);
    EXPECT_FALSE(platform::ffmpegLoaded());

    // The next take opens them again, and both files read back.
    ASSERT_TRUE(writeTake(QStringLiteral("second.m4a")));
    for (const char *name : {"first.m4a", "second.m4a"}) {
        const std::optional<platform::AudioFileFacts> facts
            = platform::probeAudioFile(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(facts) << name;
        EXPECT_EQ(facts->codec, QStringLiteral("aac"));
        EXPECT_NEAR(facts->seconds, 1.0, 0.05);
    }
    pass(restMs);
    EXPECT_FALSE(platform::ffmpegLoaded());
}

TEST_F(FfmpegRest, AnObjectThatKeepsFfmpegStateKeepsTheLibrariesOpen)
{
    std::unique_ptr<platform::M4aWriter> writer
        = platform::M4aWriter::create(dir.filePath(QStringLiteral("long.m4a")), 16000, 1);
    std::unique_ptr<platform::RateConverter> converter = platform::RateConverter::create(48000, 16000);
    ASSERT_TRUE(writer);
    ASSERT_TRUE(converter);
    // A short use in between starts a rest, which the writer and the converter outlast.
    ASSERT_TRUE(writeTake(QStringLiteral("short.m4a")));
    pass(10 * restMs);
    ASSERT_TRUE(platform::ffmpegLoaded());

    writer.reset();
    pass(10 * restMs);
    ASSERT_TRUE(platform::ffmpegLoaded());
    std::vector<float> out;
    const std::vector<float> in(4800, 0.1f);
    EXPECT_TRUE(converter->convert(in.data(), qsizetype(in.size()), out));
    EXPECT_TRUE(converter->flush(out));
    EXPECT_NEAR(double(out.size()), 1600.0, 50.0);

    converter.reset();
    pass(restMs);
    EXPECT_FALSE(platform::ffmpegLoaded());
}

TEST_F(FfmpegRest, AUseDuringTheRestStartsItAgain)
{
    ASSERT_TRUE(writeTake(QStringLiteral("a.m4a")));
    pass(restMs / 2);
    ASSERT_TRUE(writeTake(QStringLiteral("b.m4a")));
    pass(restMs / 2);
    // The first rest is over, but the second use came within it.
    EXPECT_TRUE(platform::ffmpegLoaded());
    pass(restMs / 2);
    EXPECT_FALSE(platform::ffmpegLoaded());
}

} // namespace
