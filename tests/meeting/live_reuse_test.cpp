// What the live transcript leaves to transcribe, and the cut of one stretch of a recording.
#include "meeting/live_reuse.h"

#include "platform/audio_file_decoder.h"
#include "platform/audio_range_reader.h"
#include "platform/m4a_writer.h"
#include "platform/wav_pcm.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

// Checks LiveReuse in two parts: which stretches of a recording its live transcript left uncovered
// and whether to ask for those gaps or for the whole recording, and how extract copies one stretch
// into an AAC file. The gap cases build covered spans by hand or with the helpers and compare gaps
// and plan against expected lists; PrintTo lets gtest print a Span as [start, end] in failure
// messages. The extract tests write a rising sweep as whole M4A, fragmented M4A, truncated
// fragmented M4A or WAV, cut 2 to 5 s out of each, and compare the extract's samples and alignment
// with the recording. Further cases check clamping at the ends, and check that every failed or
// non-audio extract leaves no file behind.
void PrintTo(const Span &span, std::ostream *os)
{
    *os << "[" << span.start << ", " << span.end << "]";
}

namespace {

using Plan = LiveReuse::Plan;

// `count` stretches of 2 s left between covered stretches of 5 s, from 0.
QList<Span> coveredAround(int count)
{
    // For count 2 this gives [0,5], [7,12] and [14,19]: count + 1 spans, so the last gap is closed
    // on both sides.
    QList<Span> covered;
    for (int i = 0; i <= count; ++i)
        covered.append({i * 7.0, i * 7.0 + 5.0});
    return covered;
}

QList<Span> gapsBetween(int count)
{
    QList<Span> gaps;
    // For count 2 this gives [5,7] and [12,14], exactly the holes coveredAround leaves up to its
    // last span.
    for (int i = 0; i < count; ++i)
        gaps.append({i * 7.0 + 5.0, i * 7.0 + 7.0});
    return gaps;
}

struct PlanCase {
    const char *what;
    double from;
    double to;
    QList<Span> covered;
    QList<Span> gaps;
    Plan plan;
};

TEST(LiveReuse, GapsAndPlans)
{
    // Plan::whole() asks for the whole recording and Plan::only(list) for just those gaps; an
    // empty list means nothing is left to transcribe. The cases mark the thresholds. A 0.6 s hole
    // is ignored. 12 gaps are sent one by one, but 13 turn into the whole recording. 0.9 s covered
    // out of 10 s is too little to reuse, while 1.0 s is enough. A 0.8 s, empty or reversed
    // recording is taken whole.
    const PlanCase cases[] = {
        {"nothing covered", 0, 100, {}, {{0, 100}}, Plan::whole()},
        {"all covered", 0, 100, {{0, 100}}, {}, Plan::only({})},
        {"overlapping spans", 0, 100, {{0, 30}, {20, 50}}, {{50, 100}}, Plan::only({{50, 100}})},
        {"a 0.6 s gap counts as covered", 0, 100, {{0, 30}, {30.6, 100}}, {}, Plan::only({})},
        {"out of order as in order", 0, 100, {{60, 80}, {0, 30}, {20, 50}}, {{50, 60}, {80, 100}},
            Plan::only({{50, 60}, {80, 100}})},
        {"spans beyond both ends are clipped", 10, 60, {{-5, 20}, {40, 90}}, {{20, 40}},
            Plan::only({{20, 40}})},
        {"reversed and empty spans cover nothing", 0, 10, {{8, 2}, {5, 5}}, {{0, 10}}, Plan::whole()},
        {"an offset recording", 2.5, 12.5, {{2.5, 6}}, {{6, 12.5}}, Plan::only({{6, 12.5}})},
        {"12 gaps", 0, 12 * 7.0 + 5, coveredAround(12), gapsBetween(12), Plan::only(gapsBetween(12))},
        {"13 gaps", 0, 13 * 7.0 + 5, coveredAround(13), gapsBetween(13), Plan::whole()},
        {"a 0.8 s recording", 0, 0.8, {}, {}, Plan::whole()},
        {"1.0 s covered", 0, 10, {{0, 1.0}}, {{1.0, 10}}, Plan::only({{1.0, 10}})},
        {"0.9 s covered", 0, 10, {{0, 0.9}}, {{0.9, 10}}, Plan::whole()},
        {"an empty recording", 5, 5, {{0, 10}}, {}, Plan::whole()},
        {"a reversed recording", 10, 5, {}, {}, Plan::whole()},
    };
    for (const PlanCase &c : cases) {
        EXPECT_EQ(LiveReuse::gaps(c.from, c.to, c.covered), c.gaps) << c.what;
        const Plan plan = LiveReuse::plan(c.from, c.to, c.covered);
        // Plan is compared field by field, so a failure names the field that differs.
        EXPECT_EQ(plan.full, c.plan.full) << c.what;
        EXPECT_EQ(plan.gaps, c.plan.gaps) << c.what;
    }
}

TEST(LiveReuse, ThousandsOfTinyGapsAreOneWholeRequest)
{
    QList<Span> covered;
    // 5000 half-second spans one second apart leave 5000 holes of 0.5 s, each short enough to
    // count as covered.
    for (int i = 0; i < 5000; ++i)
        covered.append({i * 1.0, i * 1.0 + 0.5});
    EXPECT_TRUE(LiveReuse::gaps(0, 5000, covered).isEmpty());
    EXPECT_EQ(LiveReuse::plan(0, 5000, covered), Plan::only({}));
    for (Span &span : covered)
        span.end = span.start - 2; // reversed: nothing covered at all
    // With nothing covered, the plan falls back to the whole recording.
    EXPECT_EQ(LiveReuse::plan(0, 5000, covered), Plan::whole());
}

// --- extract ---

constexpr int rate = 16000;

// A rising sweep: no two stretches alike, so a shifted copy cannot pass for the original.
float sweep(qsizetype i)
{
    const double t = double(i) / rate;
    // A phase of 150t + 40t² cycles gives an instantaneous frequency of 150 + 80t Hz, rising from
    // 150 Hz to 950 Hz over 10 s.
    return 0.3F * float(std::sin(2 * M_PI * (150.0 * t + 40.0 * t * t)));
}

QString path(const QString &name)
{
    // Files go under the test's temporary home.
    return QDir(test_support::tempHome()).filePath(name);
}

std::vector<float> sweepSamples(double seconds)
{
    // seconds × rate is truncated: 10 s gives 160000 samples.
    std::vector<float> samples(size_t(seconds * rate));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = sweep(qsizetype(i));
    return samples;
}

QString writeSweep(const QString &name, double seconds,
    platform::M4aWriter::Layout layout = platform::M4aWriter::Layout::Whole)
{
    const QString file = path(name);
    auto writer = platform::M4aWriter::create(file, rate, 1, 0, layout);
    const std::vector<float> samples = sweepSamples(seconds);
    // A failure to create, write or finish returns an empty path, and callers assert against that.
    if (!writer || !writer->write(samples.data(), qsizetype(samples.size())) || !writer->finish())
        return {};
    return file;
}

// A fragmented recording whose writer was killed: the file ends inside a fragment.
QString writeCutSweep(const QString &name, double seconds)
{
    const QString file = writeSweep(name, seconds, platform::M4aWriter::Layout::Fragmented);
    QFile cut(file);
    // Keeps the first 7/10 of the bytes. An empty path or a failed resize gives an empty result.
    if (file.isEmpty() || !cut.resize(cut.size() * 7 / 10))
        return {};
    return file;
}

QString writeWavSweep(const QString &name, double seconds)
{
    platform::WavPcm pcm{rate, 1, {}};
    for (const float sample : sweepSamples(seconds)) {
        // Scales each sample to 16 bits and appends the low byte first, as little-endian WAV PCM
        // stores it.
        const auto value = qint16(std::lround(sample * 32767));
        pcm.samples.append(char(value & 0xff)).append(char((value >> 8) & 0xff));
    }
    QFile file(path(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(platform::wavPcmFile(pcm)) < 0)
        return {};
    return file.fileName();
}

// `count` frames of a mono recording from `first` on, as the recording decodes.
std::vector<float> recordingFrames(const QString &file, qint64 first, size_t count)
{
    const auto reader = platform::AudioRangeReader::open(file);
    std::vector<float> frames(count);
    // Seeks to frame `first` and reads up to `count` frames. The vector shrinks to what was read,
    // and it comes back empty on a failed open or seek or on a negative read.
    if (!reader || !reader->seek(first))
        return {};
    const qint64 read = reader->read(frames.data(), qint64(count));
    frames.resize(size_t(std::max<qint64>(read, 0)));
    return frames;
}

double seconds(const QString &file)
{
    const auto facts = platform::probeAudioFile(file);
    // -1 marks a file the probe could not read, so every EXPECT_NEAR against a positive length
    // fails.
    return facts ? facts->seconds : -1;
}

// Where `copy` best lines up with the sweep from `at` s: the shift in frames (0 when its
// first sample is the sweep's sample at `at`) and how well it matches there (1 is exact).
std::pair<int, double> alignment(const std::vector<float> &copy, double at)
{
    const auto start = qsizetype(at * rate);
    constexpr qsizetype window = 8000;
    constexpr int most = 1500;
    // The original window starts `most` frames before `at`, so shifts of ±1500 frames stay inside
    // it; frames before 0 are zero.
    std::vector<float> original(size_t(window + 2 * most));
    for (size_t i = 0; i < original.size(); ++i)
        original[i] = start - most + qsizetype(i) >= 0 ? sweep(start - most + qsizetype(i)) : 0.0F;
    int best = 0;
    double bestScore = -1;
    for (int shift = -most; shift <= most; ++shift) {
        double product = 0, a = 0, b = 0;
        // The score uses copy frames 1024 to 7999 only, so the copy must hold at least 8000
        // frames. copy[i] is set against sweep frame start + i + shift.
        for (qsizetype i = 1024; i < window; ++i) {
            const float x = copy[size_t(i)];
            const float y = original[size_t(i + shift + most)];
            product += double(x) * y;
            a += double(x) * x;
            b += double(y) * y;
        }
        // This is a normalized correlation in [-1, 1]; the 1e-12 keeps a silent stretch from
        // dividing by zero.
        const double score = product / std::sqrt(a * b + 1e-12);
        // The strict comparison keeps the first shift, the most negative, among equal scores.
        if (score > bestScore) {
            bestScore = score;
            best = shift;
        }
    }
    return {best, bestScore};
}

// The meeting recorders write AAC, whole or fragmented (and cut short when the program was
// killed): those extracts are the recording's own packets, so they decode to its very samples
// from the first one on. Anything else is decoded and encoded again, without a shift.
TEST(LiveReuse, ExtractIsTheStretchItselfWithoutPrimingShift)
{
    // A fragmented file has no edit list to hide the encoder's priming: the recording itself
    // starts with those 1024 frames, and so is 1024 frames behind the sweep.
    const struct {
        const char *what;
        QString source;
        bool sameSamples;
        // The shift alignment should find: −1024 for fragmented sources, whose decoded recording
        // lags the sweep by the priming frames.
        int recordingShift;
    } sources[] = {
        {"whole m4a", writeSweep(QStringLiteral("entier.m4a"), 10), true, 0},
        {"fragmented m4a",
            writeSweep(QStringLiteral("fragments.m4a"), 10, platform::M4aWriter::Layout::Fragmented), true,
            -1024},
        {"fragmented m4a cut by a kill", writeCutSweep(QStringLiteral("coupe.m4a"), 10), true, -1024},
        {"wav", writeWavSweep(QStringLiteral("son.wav"), 10), false, 0},
    };
    const QString extract = path(QStringLiteral("trou.m4a"));
    for (const auto &s : sources) {
        SCOPED_TRACE(s.what);
        ASSERT_FALSE(s.source.isEmpty());
        // Every source is extracted from 2 s to 5 s into the same destination.
        ASSERT_TRUE(LiveReuse::extract(s.source, 2, 5, extract));
        EXPECT_NEAR(seconds(extract), 3.0, 0.05);
        const auto facts = platform::probeAudioFile(extract);
        ASSERT_TRUE(facts);
        EXPECT_EQ(facts->codec, QStringLiteral("aac"));
        EXPECT_EQ(facts->rate, rate);
        EXPECT_EQ(facts->channels, 1);
        const auto decoded = platform::decodeAudioFileFloat(extract);
        ASSERT_TRUE(decoded);
        if (s.sameSamples) {
            // Allows up to 800 frames fewer than the 48000 frames in 3 s.
            ASSERT_GE(decoded->samples.size(), size_t(3 * rate) - 800);
            // The comparison is with the recording as decoded from frame 32000 (2 s), not with the
            // sweep, so a fragmented recording's priming offset appears on both sides.
            const std::vector<float> original = recordingFrames(s.source, 2 * rate, decoded->samples.size());
            ASSERT_EQ(original.size(), decoded->samples.size());
            float worst = 0;
            for (size_t i = 0; i < original.size(); ++i)
                worst = std::max(worst, std::abs(decoded->samples[i] - original[i]));
            EXPECT_LT(worst, 1e-4F) << "the extract's samples differ from the recording's";
        }
        const auto [shift, match] = alignment(decoded->samples, 2.0);
        // The shift must be within 2 frames of the expected one; for the re-encoded WAV that means
        // no shift at all.
        EXPECT_LE(std::abs(shift - s.recordingShift), 2) << "the extract starts " << shift << " frames off";
        EXPECT_GT(match, 0.9);
    }
}

TEST(LiveReuse, ExtractBoundsAndFailuresLeaveNoFile)
{
    const QString source = writeSweep(QStringLiteral("micro.m4a"), 10);
    ASSERT_FALSE(source.isEmpty());
    const QString extract = path(QStringLiteral("trou.m4a"));

    // −3 s is clamped to 0, which leaves 0 to 2 s.
    ASSERT_TRUE(LiveReuse::extract(source, -3, 2, extract)) << "before the start begins at 0";
    EXPECT_NEAR(seconds(extract), 2.0, 0.05);
    const auto decoded = platform::decodeAudioFileFloat(extract);
    ASSERT_TRUE(decoded);
    // A shift near zero means the clamped extract starts at the recording's first frame.
    EXPECT_LE(std::abs(alignment(decoded->samples, 0).first), 2);

    // The 10 s recording ends first, so 8 to 30 s yields 2 s.
    ASSERT_TRUE(LiveReuse::extract(source, 8, 30, extract)) << "past the end copies to the end";
    EXPECT_NEAR(seconds(extract), 2.0, 0.05);

    const struct {
        const char *what;
        QString source;
        double from;
        double to;
        QString destination;
    } failures[] = {
        {"to before from", source, 5, 4, extract},
        {"to equal to from", source, 5, 5, extract},
        {"from past the end", source, 12, 15, extract},
        {"no time at all", source, 1, std::nan(""), extract},
        {"a missing folder", source, 1, 3, path(QStringLiteral("absent/trou.m4a"))},
        {"a missing source", path(QStringLiteral("absent.m4a")), 1, 3, extract},
    };
    for (const auto &f : failures) {
        // The earlier extract is removed first, so the existence check sees only what this failed
        // call left.
        QFile::remove(extract);
        EXPECT_FALSE(LiveReuse::extract(f.source, f.from, f.to, f.destination)) << f.what;
        EXPECT_FALSE(QFileInfo::exists(f.destination)) << f.what;
    }
}

TEST(LiveReuse, ExtractOfNonAudioSourcesFails)
{
    const QString text = path(QStringLiteral("texte.m4a"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 4000 bytes of text under an .m4a name.
    file.write(QByteArray(4000, 'x'));
    file.close();
    const QString extract = path(QStringLiteral("trou.m4a"));
    EXPECT_FALSE(LiveReuse::extract(text, 0, 3, extract));
    EXPECT_FALSE(QFileInfo::exists(extract));
    const QString empty = path(QStringLiteral("vide.m4a"));
    // An empty file: the temporary QFile creates it and is destroyed at once.
    QFile(empty).open(QIODevice::WriteOnly);
    EXPECT_FALSE(LiveReuse::extract(empty, 0, 3, extract));
    EXPECT_FALSE(QFileInfo::exists(extract));
}

} // namespace
