// The slicer on synthetic tones at 16 kHz: where pauses, the length limit, gaps and the end
// cut, and what counts as silent.
#include "meeting/live_chunker.h"
#include "meeting/live_resampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Drives LiveChunker with synthetic 16 kHz tones and zero silence to check where it cuts and when
// a slice counts as silent. It cuts at a pause of three quiet blocks from 20 s on (0.3 s of zeros
// cuts, 0.2 s does not), at 30 s of buffered audio, at a timing gap, or at the final flush. The
// helpers build sine speech and silence, join them, and feed them in 0.25 s pieces, gathering
// every cut the chunker returns in order. A second group checks how LiveResampler folds channels,
// how it handles non-finite samples, and how it converts rate across calls.
constexpr int rate = LiveChunker::rate;

// A voice far above the pause level: sin(i·0.06)·amplitude.
std::vector<float> speech(double seconds, float amplitude = 0.3f)
{
    // The sample count is rounded rather than truncated, so 0.3 s gives exactly 4800 samples even
    // if 0.3 × 16000 lands a hair under an integer.
    std::vector<float> out(size_t(std::llround(seconds * rate)));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = float(std::sin(double(i) * 0.06)) * amplitude;
    return out;
}

std::vector<float> quiet(double seconds)
{
    return std::vector<float>(size_t(std::llround(seconds * rate)), 0.0f);
}

// Feeds in 0.25 s pieces without times, as a file replay does; all cuts in order.
std::vector<LiveCut> feed(LiveChunker &chunker, const std::vector<float> &samples, double now = 100)
{
    std::vector<LiveCut> cuts;
    // 4000 samples are 0.25 s at 16 kHz, and the last piece takes whatever is left. With no time
    // stamp, the chunker places cuts from `now` and its own sample count.
    for (size_t at = 0; at < samples.size(); at += 4000) {
        const size_t n = std::min<size_t>(4000, samples.size() - at);
        for (LiveCut &cut : chunker.append(std::span(samples).subspan(at, n), std::nullopt, now))
            cuts.push_back(std::move(cut));
    }
    return cuts;
}

std::vector<float> joined(std::initializer_list<std::vector<float>> parts)
{
    std::vector<float> all;
    for (const auto &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

struct CutCase {
    const char *name;
    std::vector<float> audio;
    qsizetype firstCutSamples; // 0: no cut before the flush
    const char *reason;
};

TEST(LiveChunker, CutsAtTheThirdQuietBlockFromTwentySecondsOrAtThirty)
{
    // Expected lengths in samples: 404800 = (25 + 0.3) s × 16000, so the pause cut keeps its quiet
    // blocks. 323200 = 20.2 s, where the pause that straddles 20 s ends. 480000 = 30 s, the limit
    // when no qualifying pause comes.
    const CutCase cases[] = {
        {"25 s of speech, 0.3 s quiet", joined({speech(25), quiet(0.3)}), 404800, "pause"},
        {"a pause at 19.9 s lasting to 20.2 s", joined({speech(19.9), quiet(0.3), speech(5)}), 323200,
            "pause"},
        {"a pause before 20 s does not cut", joined({speech(10), quiet(1), speech(25)}), 480000, "30 s"},
        {"two quiet blocks are no pause", joined({speech(22), quiet(0.2), speech(10)}), 480000, "30 s"},
        {"45 s of speech", speech(45), 480000, "30 s"},
    };
    for (const CutCase &c : cases) {
        LiveChunker chunker;
        const std::vector<LiveCut> cuts = feed(chunker, c.audio);
        ASSERT_FALSE(cuts.empty()) << c.name;
        EXPECT_EQ(qsizetype(cuts[0].samples.size()), c.firstCutSamples) << c.name;
        EXPECT_EQ(cuts[0].reason, QString::fromLatin1(c.reason)) << c.name;
        // Every first cut begins at the `now` given to feed, 100 s.
        EXPECT_EQ(cuts[0].start, 100.0) << c.name;
        EXPECT_FALSE(cuts[0].silent) << c.name;
    }
}

TEST(LiveChunker, TheNextSliceStartsWhereTheLastEndedAndTheFlushTakesTheRest)
{
    LiveChunker chunker;
    // 45 s of speech cuts once at 30 s, which leaves 15 s = 240000 samples buffered.
    const std::vector<LiveCut> cuts = feed(chunker, speech(45));
    ASSERT_EQ(cuts.size(), 1u);
    EXPECT_EQ(chunker.buffered(), 240000);
    const std::optional<LiveCut> last = chunker.flush();
    ASSERT_TRUE(last.has_value());
    // 130 = 100 + 30: the flushed slice starts where the 30 s cut ended.
    EXPECT_EQ(last->start, 130.0);
    EXPECT_EQ(last->samples.size(), 240000u);
    EXPECT_EQ(last->reason, QStringLiteral("fin"));
    // The first flush emptied the buffer, so a second one has nothing to return.
    EXPECT_FALSE(chunker.flush().has_value());
}

TEST(LiveChunker, APeakOf007IsSilentOnlyOutsideWhisperMode)
{
    // An rms of 10^(−46.5/20) gives the level 0.07.
    const float amplitude = float(std::pow(10.0, -46.5 / 20) * std::sqrt(2.0));
    // The same 0.07 level is silent against a threshold of 0.08 and audible against 0.02.
    for (const auto &[silence, silent] : {std::pair{0.08f, true}, std::pair{0.02f, false}}) {
        LiveChunker chunker;
        chunker.silence = silence;
        feed(chunker, speech(5, amplitude));
        const std::optional<LiveCut> cut = chunker.flush();
        ASSERT_TRUE(cut.has_value());
        EXPECT_NEAR(cut->peak, 0.07f, 0.002f);
        EXPECT_EQ(cut->silent, silent) << silence;
    }
}

TEST(LiveChunker, AGapDropsShortAudioAndCutsLongerAudioAsTrou)
{
    // Each case buffers 1.5 s or 3 s timed from 50 s, then sends 1 s stamped 1.5 s after the
    // buffered audio ends.
    for (const auto &[buffered, trou] : {std::pair{1.5, false}, std::pair{3.0, true}}) {
        LiveChunker chunker;
        EXPECT_TRUE(chunker.append(speech(buffered), 50.0, 0).empty());
        const double later = 50.0 + buffered + 1.5;
        const std::vector<LiveCut> cuts = chunker.append(speech(1), later, 0);
        // 1.5 s before the gap is dropped without a cut, while 3 s comes out as a "trou" cut of
        // 48000 samples.
        ASSERT_EQ(cuts.size(), trou ? 1u : 0u) << buffered;
        if (trou) {
            EXPECT_EQ(cuts[0].reason, QStringLiteral("trou"));
            EXPECT_EQ(cuts[0].start, 50.0);
            EXPECT_EQ(cuts[0].samples.size(), 48000u);
        }
        const std::optional<LiveCut> rest = chunker.flush();
        ASSERT_TRUE(rest.has_value());
        // In both cases the remainder is the 1 s after the gap, timed from its own stamp.
        EXPECT_EQ(rest->start, later) << buffered;
        EXPECT_EQ(rest->samples.size(), 16000u) << buffered;
    }
}

TEST(LiveChunker, TimesWithinOneSecondFollowTheSampleCount)
{
    LiveChunker chunker;
    // 2 s from 10.0 ends at 12.0 by sample count, so the next stamp is 0.9 s later than expected.
    chunker.append(speech(2), 10.0, 0);
    // 0.9 s late: no gap; the chunker keeps counting from its own samples.
    EXPECT_TRUE(chunker.append(speech(2), 12.9, 0).empty());
    const std::optional<LiveCut> cut = chunker.flush();
    ASSERT_TRUE(cut.has_value());
    EXPECT_EQ(cut->start, 10.0);
    // 64000 samples = 4 s: both appends end up in one slice.
    EXPECT_EQ(cut->samples.size(), 64000u);
}

TEST(LiveResampler, FoldsChannelsAndMakesNonFiniteSamplesSilent)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct FoldCase {
        int channels;
        std::vector<float> frames;
        std::vector<float> mono;
    };
    // In the three-channel case the infinite channel adds nothing: 0.2 + 0.1 gives the expected
    // 0.3.
    const FoldCase cases[] = {
        {1, {0.5f, nan, -inf}, {0.5f, 0.0f, 0.0f}},
        {2, {0.2f, 0.4f, 1.0f, -1.0f}, {0.3f, 0.0f}},
        // Four equal channels: four times as loud, clipped at ±1.
        {4, {0.1f, 0.1f, 0.1f, 0.1f, 0.3f, 0.3f, 0.3f, 0.3f, -0.5f, -0.5f, -0.5f, -0.5f},
            {0.4f, 1.0f, -1.0f}},
        {3, {0.2f, inf, 0.1f}, {0.3f}},
    };
    for (const FoldCase &c : cases) {
        const std::vector<float> mono = LiveResampler::mono(c.frames, c.channels);
        ASSERT_EQ(mono.size(), c.mono.size()) << c.channels;
        for (size_t i = 0; i < mono.size(); ++i)
            EXPECT_NEAR(mono[i], c.mono[i], 1e-6f) << c.channels << " channels, frame " << i;
    }
}

TEST(LiveResampler, ChangesTheRateWithItsStateKeptAndRefusesEmptyFormats)
{
    // A format with zero channels or a zero rate yields no resampler.
    EXPECT_EQ(LiveResampler::create({0, 48000}), nullptr);
    EXPECT_EQ(LiveResampler::create({2, 0}), nullptr);
    const auto resampler = LiveResampler::create({2, 48000});
    ASSERT_NE(resampler, nullptr);
    std::vector<float> stereo(2 * 4800, 0.25f);
    size_t out = 0;
    // Twenty calls of 4800 stereo frames at 48 kHz, 0.1 s each, make 2 s; the filter state carries
    // from one call to the next.
    for (int i = 0; i < 20; ++i) {
        const auto converted = resampler->convert(stereo);
        ASSERT_TRUE(converted.has_value());
        out += converted->size();
    }
    // 2 s at 48 kHz are 32000 samples at 16 kHz, less what the filter still holds.
    EXPECT_NEAR(double(out), 32000.0, 64.0);
}

} // namespace
