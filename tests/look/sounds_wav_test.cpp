/*
 * Checks the WAV bytes look::wav builds from a list of notes, and that platform::readWavPcm reads
 * them back. The header test walks the 44-byte header field by field. The sample tests read
 * little-endian 16-bit values after that header through the local helpers and compare them with
 * fixed numbers, so any change to the synthesis shows up here. Mixing is checked by rendering each
 * note alone and adding the results with 16-bit wrap.
 */
#include "look/sounds.h"
#include "look/wav.h"
#include "platform/wav_pcm.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <utility>

using look::Note;
using look::Sounds;

namespace {

quint32 u32(const QByteArray &bytes, int offset)
{
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}
quint16 u16(const QByteArray &bytes, int offset)
{
    return qFromLittleEndian<quint16>(bytes.constData() + offset);
}
qint16 sample(const QByteArray &bytes, int index)
{
    // Samples start right after the 44-byte header at two bytes each, so index 0 is at byte 44 and
    // index 10 at byte 64.
    return qFromLittleEndian<qint16>(bytes.constData() + 44 + 2 * index);
}

struct SizeCase {
    const char *name;
    QList<Note> notes;
    int samples;
    int bytes;
};

class WavSize : public ::testing::TestWithParam<SizeCase> { };

} // namespace

TEST_P(WavSize, HeaderDescribesMonoSixteenBitPcmOfTheRightLength)
{
    const SizeCase &c = GetParam();
    const QByteArray bytes = look::wav(c.notes);
    EXPECT_EQ(look::wavSampleCount(c.notes), c.samples);
    ASSERT_EQ(bytes.size(), c.bytes);
    EXPECT_EQ(bytes.left(4), "RIFF");
    // The RIFF size counts the 36 header bytes after this field plus the data, e.g. 36 + 2 × 17199
    // = 34434 for done.
    EXPECT_EQ(u32(bytes, 4), quint32(36 + 2 * c.samples));
    EXPECT_EQ(bytes.mid(8, 8), "WAVEfmt ");
    EXPECT_EQ(u32(bytes, 16), 16u);
    EXPECT_EQ(u16(bytes, 20), 1u);
    EXPECT_EQ(u16(bytes, 22), 1u);
    EXPECT_EQ(u32(bytes, 24), 44100u);
    // The byte rate is the 44100 sample rate times 2 bytes per mono 16-bit frame.
    EXPECT_EQ(u32(bytes, 28), 88200u);
    EXPECT_EQ(u16(bytes, 32), 2u);
    EXPECT_EQ(u16(bytes, 34), 16u);
    EXPECT_EQ(bytes.mid(36, 4), "data");
    EXPECT_EQ(u32(bytes, 40), quint32(2 * c.samples));
}

// An empty list yields the same 5292 samples as tick, so even no notes give a file of that length,
// filled with silence. Each size is 44 + 2 × samples, e.g. 44 + 2 × 5292 = 10628.
INSTANTIATE_TEST_SUITE_P(Sounds, WavSize,
    ::testing::Values(SizeCase{"empty", {}, 5292, 10628}, SizeCase{"tick", Sounds::tick(), 5292, 10628},
        SizeCase{"done", Sounds::done(), 17199, 34442}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Wav, DoneCarriesTheSizesOfItsFile)
{
    const QByteArray bytes = look::wav(Sounds::done());
    EXPECT_EQ(u32(bytes, 4), 34434u);
    EXPECT_EQ(u32(bytes, 40), 34398u);
}

TEST(Wav, NoNotesIsSilence)
{
    const QByteArray bytes = look::wav({});
    for (int i = 0; i < 5292; ++i)
        ASSERT_EQ(sample(bytes, i), 0) << i;
}

TEST(Wav, TickRisesFromZeroStaysUnderItsAmplitudeAndEndsSilent)
{
    const QByteArray bytes = look::wav(Sounds::tick());
    EXPECT_EQ(sample(bytes, 0), 0);
    int peak = 0;
    for (int i = 0; i < 5292; ++i)
        peak = std::max(peak, std::abs(int(sample(bytes, i))));
    EXPECT_LT(peak, 1920);
    EXPECT_GT(peak, 900); // a real tone, not silence
    // Every sample from 4410 up to the last one, 5291, must be exactly zero.
    for (int i = 4410; i < 5292; ++i)
        ASSERT_EQ(sample(bytes, i), 0) << i;
}

// Sample values worked out independently of this code (double arithmetic, truncation toward
// zero), including negative ones.
TEST(Wav, SamplesMatchTheSynthesisFormula)
{
    const QByteArray tick = look::wav(Sounds::tick());
    const std::pair<int, int> tickSamples[]
        = {{1, 0}, {20, 13}, {441, 249}, {1000, -431}, {3000, 19}, {4409, -1}};
    for (auto [index, value] : tickSamples)
        EXPECT_EQ(sample(tick, index), value) << "tick " << index;
    const QByteArray done = look::wav(Sounds::done());
    const std::pair<int, int> doneSamples[] = {{100, -181}, {3087, -148}, {3100, 107}, {5000, -749},
        {7055, 242}, {7056, 198}, {12000, 2}, {17198, 0}};
    for (auto [index, value] : doneSamples)
        EXPECT_EQ(sample(done, index), value) << "done " << index;
}

TEST(Wav, OverlappingNotesMixBySummation)
{
    const QList<Note> &notes = Sounds::done();
    const QByteArray both = look::wav(notes);
    // Each note alone, padded to the same length by a silent note ending where "done" ends.
    const Note pad{440, 0.37, 0.0000001, 0};
    const QByteArray first = look::wav({notes[0], pad});
    const QByteArray second = look::wav({notes[1], pad});
    ASSERT_EQ(first.size(), both.size());
    int overlapping = 0;
    for (int i = 0; i < 17199; ++i) {
        // The sum is cast to qint16, so the expected value wraps the way a 16-bit mix does.
        ASSERT_EQ(sample(both, i), qint16(sample(first, i) + sample(second, i))) << i;
        if (sample(first, i) != 0 && sample(second, i) != 0)
            ++overlapping;
    }
    // The second note enters at sample 3087; the first ends before 7056.
    EXPECT_EQ(sample(second, 3086), 0);
    EXPECT_EQ(sample(first, 7056), 0);
    // More than 3500 samples carry both notes at once, so the equality above tests real mixing and
    // not two runs that never meet.
    EXPECT_GT(overlapping, 3500);
}

TEST(Wav, LoudOverlapsWrapAroundLikeSixteenBitAddition)
{
    // Two in-phase notes at full scale add up to 64000, which wraps to a negative value.
    const QList<Note> loud{{100, 0, 1, 1}, {100, 0, 1, 1}};
    const QByteArray bytes = look::wav(loud);
    const QByteArray single = look::wav({loud[0]});
    bool wrapped = false;
    for (int i = 0; i < 44100 && !wrapped; ++i)
        wrapped = sample(single, i) > 16384 && sample(bytes, i) < 0;
    EXPECT_TRUE(wrapped);
}

TEST(WavPcm, ReadsBackWhatTheSynthesisWrites)
{
    const auto pcm = platform::readWavPcm(look::wav(Sounds::done()));
    ASSERT_TRUE(pcm);
    EXPECT_EQ(pcm->rate, 44100);
    EXPECT_EQ(pcm->channels, 1);
    // 34398 is the data size that done's header holds at byte 40.
    EXPECT_EQ(pcm->samples.size(), 34398);
}

TEST(WavPcm, RefusesWhatIsNotSixteenBitPcm)
{
    const QByteArray good = look::wav(Sounds::tick());
    QByteArray floatFormat = good;
    // Byte 20 holds the format tag the header test expects to be 1, and byte 34 holds the bits per
    // sample it expects to be 16.
    floatFormat[20] = 3;
    QByteArray eightBit = good;
    eightBit[34] = 8;
    // Dropping the last 10 bytes leaves less data than the header declares.
    QByteArray shortData = good.left(good.size() - 10);
    const QByteArray cases[] = {QByteArray(), QByteArray("RIFF"), good.left(44).replace(0, 4, "RIFX"),
        floatFormat, eightBit, shortData};
    for (const QByteArray &bytes : cases)
        EXPECT_FALSE(platform::readWavPcm(bytes)) << bytes.left(8).toHex().toStdString();
}
