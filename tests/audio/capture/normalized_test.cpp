// The louder copy of a quiet take: the gain rule, and the takes left alone.
#include "audio/capture/recorder.h"
#include "platform/audio_file_decoder.h"
#include "platform/folders.h"
#include "platform/m4a_writer.h"

#include "capture_fixture.h"

#include <QFile>

using audio::Recorder;
using capture_test::tone;

namespace {

QString takeWithPeak(float peak)
{
    const QString path = platform::folders::privateTempDir() + QStringLiteral("/parlio.m4a");
    auto writer = platform::M4aWriter::create(path, 16000, 1);
    std::vector<float> samples = tone(16000, 16000, 1, {0}, peak, 300);
    // Fade in over 50 ms, as a voice does: a sine that starts at full strength makes the
    // encoder ring at its first frames.
    for (size_t i = 0; i < 800; ++i)
        samples[i] *= float(i) / 800;
    writer->write(samples.data(), qsizetype(samples.size()));
    writer->finish();
    return path;
}

std::vector<float> samplesOf(const QString &path)
{
    const std::optional<platform::FloatAudio> audio = platform::decodeAudioFileFloat(path);
    return audio ? audio->samples : std::vector<float>();
}

// The peak of the steady middle of the take, away from the encoder's first and last frames.
float middlePeak(const std::vector<float> &samples)
{
    float peak = 0;
    for (size_t i = 3000; i < std::min<size_t>(samples.size(), 15000); ++i)
        peak = std::max(peak, std::abs(samples[i]));
    return peak;
}

float peakOf(const std::vector<float> &samples)
{
    float peak = 0;
    for (const float sample : samples)
        peak = std::max(peak, std::abs(sample));
    return peak;
}

double rmsOf(const std::vector<float> &samples)
{
    double sum = 0;
    for (const float sample : samples)
        sum += double(sample) * sample;
    return samples.empty() ? 0 : std::sqrt(sum / double(samples.size()));
}

TEST(Normalized, RaisesAQuietTakeToAboutNineTenthsWithTheGainCappedAtTwelve)
{
    struct Case {
        float peak;
        bool copied;
        float expectedPeak;
    };
    for (const Case &c :
        {Case{0.0004f, false, 0}, Case{0.25f, true, 0.9f}, Case{0.05f, true, 0.6f}, Case{0.6f, false, 0}}) {
        const QString take = takeWithPeak(c.peak);
        const QString copy = platform::folders::privateTempDir() + QStringLiteral("/parlio-fort.m4a");
        QFile::remove(copy);
        const QString result = Recorder::normalized(take);
        if (!c.copied) {
            EXPECT_EQ(result, take) << c.peak;
            EXPECT_FALSE(QFile::exists(copy)) << c.peak;
            continue;
        }
        EXPECT_EQ(result, copy) << c.peak;
        // The gain is the rule's, from the peak of the take as read back from its file.
        const std::vector<float> before = samplesOf(take);
        const std::vector<float> after = samplesOf(result);
        const double gain = std::min(0.9 / double(peakOf(before)), 12.0);
        EXPECT_NEAR(rmsOf(after) / rmsOf(before), gain, gain * 0.03) << c.peak;
        EXPECT_NEAR(middlePeak(after), c.expectedPeak, 0.05) << c.peak;
        EXPECT_NEAR(platform::probeAudioFile(result)->seconds, 1.0, 0.05);
    }
}

TEST(Normalized, AFileThatCannotBeReadIsGivenBack)
{
    const QString missing = platform::folders::privateTempDir() + QStringLiteral("/absent.m4a");
    EXPECT_EQ(Recorder::normalized(missing), missing);
    const QString junk = platform::folders::privateTempDir() + QStringLiteral("/junk.m4a");
    QFile file(junk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not audio at all");
    file.close();
    EXPECT_EQ(Recorder::normalized(junk), junk);
}

} // namespace
