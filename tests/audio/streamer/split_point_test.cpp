// Where the streamer cuts: pauses after 5 s, the forced cut at 20 s, and what is too short.
#include "audio/streamer.h"

#include "take_signal.h"

#include <gtest/gtest.h>

using test_audio::TakeSignal;

namespace {

// samples are at 16 kHz in frames of 320, that is 20 ms. expected is the sample index of the cut,
// or nullopt for no cut.
TEST(SplitPoint, EveryCaseOfTheRule)
{
    struct Case {
        const char *name;
        std::vector<float> samples;
        qint64 minAt;
        bool force;
        std::optional<qint64> expected;
    };
    const std::vector<float> silence(112000, 0.0f);
    // Worked numbers: minAt 80000 is frame 250, so in silence the cut is at frame 257, that is
    // 82240. The pause at 6 s starts at frame 300, so the cut is 98240. 8320 samples is 26 frames,
    // the shortest accepted length. The forced cut with ties lands on frame 400, the earlier of
    // the two 0.3 frames.
    const QList<Case> cases{
        {"digital silence: the threshold is 0.004", silence, 80000, false, (250 + 14 - 7) * 320},
        {"a 0.4 s pause 6 s in: the middle of the first 15 quiet frames",
            TakeSignal().speech(6).pause(0.4).speech(0.6).samples, 80000, false, 96000 + 7 * 320},
        {"too few samples", std::vector<float>(8319, 0.0f), 0, false, std::nullopt},
        {"exactly the shortest", std::vector<float>(8320, 0.0f), 0, false, (14 - 7) * 320},
        {"nothing after the earliest point", std::vector<float>(80000, 0.0f), 80000, false, std::nullopt},
        {"a pause before 5 s is counted from 5 s only",
            TakeSignal().speech(4.9).pause(0.3).speech(1.8).samples, 80000, false, std::nullopt},
        {"a pause in the last 200 ms is not seen", TakeSignal().speech(6.8).pause(0.2).samples, 80000, false,
            std::nullopt},
        {"no pause and not forced", TakeSignal().speech(20).soften(400, 0.3).samples, 80000, false,
            std::nullopt},
        {"forced: the quietest frame, the first on ties",
            TakeSignal().speech(20).soften(600, 0.5).soften(400, 0.3).soften(700, 0.3).samples, 80000, true,
            400 * 320},
        {"forced without a quieter frame: the first frame searched", std::vector<float>(320000, 0.25f), 80000,
            true, 80000},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Streamer::splitPoint(c.samples, c.minAt, c.force), c.expected) << c.name;
}

} // namespace
