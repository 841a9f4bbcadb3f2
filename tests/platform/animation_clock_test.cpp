/*
 * Checks AnimationClock over a ManualTimeline that each test installs fresh. When unpinned, the
 * clock reads the timeline's time in seconds; a pinned value overrides it until pin(std::nullopt).
 * The destructor unpins and uninstalls, so neither a pinned moment nor the fake timeline leaks
 * into other tests.
 */
#include "platform/animation_clock.h"
#include "platform/timeline.h"

#include "fakes/manual_timeline.h"

#include <gtest/gtest.h>

namespace {

class AnimationClockTest : public ::testing::Test {
protected:
    AnimationClockTest()
    {
        auto owned = std::make_unique<fakes::ManualTimeline>();
        timeline = owned.get();
        platform::Timeline::install(std::move(owned));
    }
    ~AnimationClockTest() override
    {
        platform::AnimationClock::pin(std::nullopt);
        platform::Timeline::install(nullptr);
    }

    fakes::ManualTimeline *timeline = nullptr;
};

TEST_F(AnimationClockTest, RunsOnTheSharedTimelineSoATestMovesPicturesWithoutWaiting)
{
    const double start = platform::AnimationClock::seconds();
    // The timeline counts milliseconds: 1500 ms reads as 1.5 s.
    timeline->advance(1500);
    EXPECT_DOUBLE_EQ(platform::AnimationClock::seconds() - start, 1.5);
}

TEST_F(AnimationClockTest, APinnedMomentHoldsWhateverTheTimelineDoesUntilItIsLetGo)
{
    platform::AnimationClock::pin(812'000'000.25);
    timeline->advance(4000);
    EXPECT_EQ(platform::AnimationClock::seconds(), 812'000'000.25);
    EXPECT_EQ(platform::AnimationClock::pinned(), std::optional<double>(812'000'000.25));

    platform::AnimationClock::pin(std::nullopt);
    EXPECT_FALSE(platform::AnimationClock::pinned());
    // The fresh timeline has advanced 4000 ms in all, so once the pin is let go the clock reads
    // 4.0; the advance made while pinned was not lost.
    EXPECT_DOUBLE_EQ(platform::AnimationClock::seconds(), 4.0) << "the timeline's time again";
}

} // namespace
