/*
 * Tests the tutorial's motion curves (hop, tilt, blink, squash and the switch) as pure functions
 * of time. It also tests how `Animated` picks the time it shows: the pinned animation clock, a
 * frozen time, or the item's still time under reduced motion. The static settings (clock pin,
 * frozen time, reduced motion) persist between calls within a test.
 */
#include "look/motion.h"
#include "onboarding/tutorial_animated.h"
#include "onboarding/tutorial_motion.h"
#include "platform/animation_clock.h"

#include "fakes/fake_desktop_motion.h"

#include <QQuickWindow>

#include <gtest/gtest.h>

namespace {

namespace motion = tutorial::motion;

TEST(TutorialMotion, TwoHopsRightAfterACelebration)
{
    const double at = 1000;
    const double size = 100;
    // With size 100, the first hop peaks 0.225 s after the celebration at 22 and is back to 0 at
    // 0.45 s; the second peaks at 0.675 s at 0.55 × 22 = 12.1.
    EXPECT_DOUBLE_EQ(motion::hop(at + 0.225, at, size), 0.22 * size);
    EXPECT_NEAR(motion::hop(at + 0.45, at, size), 0, 1e-9);
    EXPECT_NEAR(motion::hop(at + 0.675, at, size), 0.55 * 0.22 * size, 1e-9);
    EXPECT_EQ(motion::hop(at - 0.1, at, size), 0); // not yet
    EXPECT_EQ(motion::hop(at + 0.95, at, size), 0); // over
    EXPECT_EQ(motion::hop(at + 0.2, std::nullopt, size), 0);
}

TEST(TutorialMotion, TiltOnlyWhenWaving)
{
    for (double t : {0.1, 0.3, 1.0, 4.3})
        EXPECT_EQ(motion::tilt(t, false), 0) << t;
    EXPECT_NE(motion::tilt(0.3, true), 0);
    // Waving tilts only early in each 4 s cycle, so 2.0 is at rest and 4.3 repeats 0.3.
    EXPECT_EQ(motion::tilt(2.0, true), 0); // the rest of the 4 s cycle
    EXPECT_NEAR(motion::tilt(4.3, true), motion::tilt(0.3, true), 1e-9);
}

TEST(TutorialMotion, BlinksAtTheEndOfEachCycleButNeverWhileListening)
{
    // 3.5 and 7.1 fall in the blink at a cycle's end and 3.4 does not; listening suppresses the
    // blink.
    EXPECT_TRUE(motion::blink(3.5, false));
    EXPECT_TRUE(motion::blink(7.1, false));
    EXPECT_FALSE(motion::blink(3.4, false));
    EXPECT_FALSE(motion::blink(3.5, true));
    EXPECT_TRUE(motion::blink(-0.05, false)); // the cycle is taken non-negative
    EXPECT_EQ(motion::squash(1.0, false), 0);
    EXPECT_GT(motion::squash(0.1, true), 0);
}

TEST(TutorialMotion, TheSwitchIsOffForASecondThenOn)
{
    // The switch is off up to and including 1.0, on just after, still on at 2.0, and off again by
    // 2.7.
    EXPECT_FALSE(motion::toggleOn(0.5));
    EXPECT_FALSE(motion::toggleOn(1.0));
    EXPECT_TRUE(motion::toggleOn(1.01));
    EXPECT_TRUE(motion::toggleOn(2.0)); // the still frame
    EXPECT_FALSE(motion::toggleOn(2.7));
}

TEST(TutorialAnimated, AFrozenTimeWinsOverReducedMotion)
{
    // Priority: a frozen time beats reduced motion, which returns the given still time, which
    // beats the clock.
    platform::AnimationClock::pin(500.0);
    EXPECT_EQ(Animated::timeFor(0.5), 500.0);
    Animated::setReduceMotion(true);
    EXPECT_EQ(Animated::timeFor(0.5), 0.5);
    Animated::setFrozenAt(3.0);
    EXPECT_EQ(Animated::timeFor(0.5), 3.0);
    Animated::setReduceMotion(false);
    EXPECT_EQ(Animated::timeFor(0.5), 3.0);
}

TEST(TutorialAnimated, AnItemFollowsTheSettingsButTicksOnlyInAWindow)
{
    platform::AnimationClock::pin(42.0);
    Animated item;
    // The still time 2.0 is used only under reduced motion; without a window the item does not
    // tick.
    item.setStill(2.0);
    EXPECT_EQ(item.time(), 42.0);
    EXPECT_FALSE(item.ticking());
    Animated::setFrozenAt(7.0);
    EXPECT_EQ(item.time(), 7.0);
    Animated::setFrozenAt(std::nullopt);
    Animated::setReduceMotion(true);
    EXPECT_EQ(item.time(), 2.0);
}

TEST(TutorialAnimated, PicturesFollowTheDesktopsReducedMotion)
{
    // The fake desktop setting is installed into `look::Motion`, so flipping it changes
    // `Animated::reduceMotion()` while the item is shown.
    auto desktop = std::make_unique<fakes::FakeDesktopMotion>(false);
    fakes::FakeDesktopMotion *setting = desktop.get();
    look::Motion::installDesktop(std::move(desktop));
    platform::AnimationClock::pin(42.0);
    QQuickWindow window;
    Animated item;
    item.setStill(2.0);
    item.setParentItem(window.contentItem());
    EXPECT_EQ(item.time(), 42.0);
    EXPECT_TRUE(item.ticking());

    // The user turns animations off on the desktop while the picture is shown.
    setting->set(true);
    EXPECT_TRUE(Animated::reduceMotion());
    EXPECT_EQ(item.time(), 2.0);
    EXPECT_FALSE(item.ticking());

    setting->set(false);
    EXPECT_EQ(item.time(), 42.0);
    EXPECT_TRUE(item.ticking());
}

} // namespace
