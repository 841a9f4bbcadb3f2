// The loudest-channel choice of a multi-channel source, and the recorder's level scale.
#include "audio/capture/device_input.h"
#include "audio/capture/device_recorder.h"

#include "capture_fixture.h"

#include <gtest/gtest.h>

using audio::DeviceInput;
using audio::DeviceRecorder;
using capture_test::tone;

namespace {

TEST(LoudestChannel, KeepsTheLoudChannelFromTheFirstBlockAndFlipsOnlyOnAccumulatedEnergy)
{
    std::vector<float> energy;
    // Left silent, right speaking: the right channel comes out from the very first block.
    const std::vector<float> speech = tone(480, 48000, 2, {1}, 0.3f);
    const std::vector<float> first = DeviceInput::loudestChannel(speech, 2, energy);
    ASSERT_EQ(first.size(), 480u);
    for (size_t f = 0; f < first.size(); ++f)
        ASSERT_EQ(first[f], speech[f * 2 + 1]);

    // A loud click on the left, louder than this block's right channel but not than all the
    // right channel has carried so far: the right channel stays.
    std::vector<float> click = tone(480, 48000, 2, {1}, 0.05f);
    for (size_t f = 0; f < 10; ++f)
        click[f * 2] = 0.9f;
    const float rightSoFar = energy[1];
    const std::vector<float> afterClick = DeviceInput::loudestChannel(click, 2, energy);
    ASSERT_LT(energy[0], rightSoFar);
    EXPECT_EQ(afterClick[0], click[1]) << "one click does not flip";

    // Keep clicking until the left's accumulated energy passes the right's: then it flips.
    int blocks = 0;
    std::vector<float> out = afterClick;
    while (energy[0] <= energy[1] && blocks < 100) {
        out = DeviceInput::loudestChannel(click, 2, energy);
        ++blocks;
        if (energy[0] <= energy[1]) {
            EXPECT_EQ(out[0], click[1]);
        }
    }
    ASSERT_GT(energy[0], energy[1]);
    EXPECT_EQ(out[0], click[0]);
}

TEST(LoudestChannel, ResetsTheEnergyWhenTheChannelCountChangesAndIgnoresPartialFrames)
{
    std::vector<float> energy{5.0f, 1.0f};
    const std::vector<float> samples{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f};
    const std::vector<float> mono = DeviceInput::loudestChannel(samples, 3, energy);
    ASSERT_EQ(energy.size(), 3u);
    EXPECT_EQ(mono, (std::vector<float>{0.3f, 0.6f})) << "two whole frames, third channel loudest";
    EXPECT_TRUE(DeviceInput::loudestChannel({}, 2, energy).empty());
}

TEST(LoudestChannel, TiesGoToTheLowestChannel)
{
    std::vector<float> energy;
    EXPECT_EQ(DeviceInput::loudestChannel({0.5f, 0.5f}, 2, energy), (std::vector<float>{0.5f}));
    struct Case {
        std::vector<float> values;
        int index;
    };
    for (const Case &c :
        {Case{{}, 0}, Case{{7.0f}, 0}, Case{{1.0f, 3.0f, 3.0f, 2.0f}, 1}, Case{{4.0f, 1.0f}, 0}})
        EXPECT_EQ(DeviceRecorder::loudest(c.values), c.index);
}

TEST(RecorderLevel, MapsMinusFiftyToZeroDecibelsOntoZeroToOne)
{
    struct Case {
        float rms;
        float level;
    };
    for (const Case &c : {Case{0.0f, 0.0f}, Case{1.0f, 1.0f}, Case{0.0031623f, 0.0f}, Case{0.056234f, 0.5f},
             Case{2.0f, 1.0f}}) {
        const std::vector<float> block(160, c.rms);
        EXPECT_NEAR(DeviceRecorder::levelOf(block), c.level, 0.001) << c.rms;
    }
}

} // namespace
