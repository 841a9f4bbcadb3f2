/*
 * Drives SceneLoopRun and the SceneLoop QML element on the fake clock. A run either shows its
 * still once, when the theme is frozen or motion is reduced, or ticks time 0 at once and ticks
 * again after each ended 50 ms sleep, wrapping to exactly 0 after its duration. While the
 * application is inactive it sleeps 500 ms at a time and holds its time. The element starts a run
 * on componentComplete, restarts from 0 on a new loop id or when set running again, and a
 * cancelled run leaves no sleep pending.
 */
#include "fake_scene_loop_environment.h"

#include "look/theme.h"
#include "onboarding/scene_loop.h"
#include "onboarding/scene_loop_run.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class SceneLoopRunTest : public ::testing::Test {
protected:
    std::shared_ptr<SceneLoopRun> makeRun(double duration)
    {
        // The environment is passed in directly instead of installed; stills counts the still
        // action and ticks records each tick's time in order.
        return std::make_shared<SceneLoopRun>(environment, duration,
            SceneLoopRun::Actions{[this] { ++stills; }, [this](double t) { ticks.append(t); }});
    }
    bool wake() { return FakeSceneLoopEnvironment::wake(*fake); }

    FakeSceneLoopEnvironment environment;
    std::shared_ptr<FakeSceneLoopEnvironment::Shared> fake = environment.state();
    int stills = 0;
    QList<double> ticks;
};

TEST_F(SceneLoopRunTest, FrozenOrReducedMotionShowsTheStillFrameOnceAndNeverTicks)
{
    // Covers both paths to the still frame: frozen with motion allowed, then not frozen with
    // motion reduced.
    for (const bool frozen : {true, false}) {
        fake->reduceMotion = !frozen;
        stills = 0;
        auto run = makeRun(9.6);
        run->start(frozen);
        EXPECT_EQ(stills, 1);
        EXPECT_TRUE(ticks.isEmpty());
        EXPECT_FALSE(wake()) << "no sleep is pending";
    }
}

struct PassCase {
    double duration;
    int ticksPerPass;
};

class SceneLoopPass : public SceneLoopRunTest, public ::testing::WithParamInterface<PassCase> { };

TEST_P(SceneLoopPass, OnePassTicksEvery50MsThenWrapsToExactlyZero)
{
    const PassCase c = GetParam();
    auto run = makeRun(c.duration);
    run->start(false);
    // start ticks 0 itself, so ticksPerPass wakes give ticksPerPass + 1 ticks: for 9.6 s, tick 191
    // is 9.55 s and the 192nd wake wraps to 0.
    for (int i = 1; i <= c.ticksPerPass; ++i)
        ASSERT_TRUE(wake());
    ASSERT_EQ(ticks.size(), c.ticksPerPass + 1);
    EXPECT_EQ(ticks.first(), 0.0);
    EXPECT_NEAR(ticks[c.ticksPerPass - 1], c.duration - 0.05, 1e-6);
    // Exact equality: the wrap must land on 0.0, not on a small residue left by adding 0.05 steps.
    EXPECT_EQ(ticks.last(), 0.0) << "the time wraps to exactly 0";
    EXPECT_NEAR(ticks[1], 0.05, 1e-12);
    for (const int ms : fake->asked)
        EXPECT_EQ(ms, 50);
}

INSTANTIATE_TEST_SUITE_P(
    Films, SceneLoopPass, ::testing::Values(PassCase{9.6, 192}, PassCase{19.2, 384}, PassCase{18.0, 360}));

TEST_F(SceneLoopRunTest, WhileInactiveItWakesEvery500MsWithoutTickingOrAdvancing)
{
    fake->active = false;
    auto run = makeRun(9.6);
    // An inactive start asks for a 500 ms sleep instead of ticking, and each sleep that ends while
    // still inactive asks for another.
    run->start(false);
    EXPECT_TRUE(ticks.isEmpty());
    ASSERT_TRUE(wake());
    ASSERT_TRUE(wake());
    EXPECT_TRUE(ticks.isEmpty());
    EXPECT_EQ(fake->asked, (QList<int>{500, 500, 500}));
    fake->active = true;
    ASSERT_TRUE(wake());
    // The first tick after reactivation is still at 0, because the 500 ms sleeps did not move the
    // time, and the next sleep is back to 50 ms.
    EXPECT_EQ(ticks, (QList<double>{0.0}));
    EXPECT_EQ(fake->asked.last(), 50);
}

TEST_F(SceneLoopRunTest, GoingInactiveAfterAShortSleepAdvancesOnceMoreThenHolds)
{
    auto run = makeRun(9.6);
    run->start(false);
    fake->active = false;
    ASSERT_TRUE(wake()); // the 50 ms sleep ends: time moves on, no tick
    ASSERT_TRUE(wake()); // a 500 ms sleep: time held
    EXPECT_EQ(ticks, (QList<double>{0.0}));
    fake->active = true;
    ASSERT_TRUE(wake());
    ASSERT_EQ(ticks.size(), 2);
    // 0.05, not 0.55: only the 50 ms sleep moved the time.
    EXPECT_NEAR(ticks[1], 0.05, 1e-12);
}

TEST_F(SceneLoopRunTest, ACancelledRunMakesNoFurtherCall)
{
    auto run = makeRun(9.6);
    run->start(false);
    run->cancel();
    // Only the tick from start is recorded; after cancel the fake has no wake-up left to deliver.
    EXPECT_FALSE(wake()) << "cancelling drops the pending sleep";
    EXPECT_EQ(ticks.size(), 1);
}

TEST_F(SceneLoopRunTest, ATickThatCancelsItsOwnRunSchedulesNothing)
{
    std::shared_ptr<SceneLoopRun> run;
    run = std::make_shared<SceneLoopRun>(
        environment, 9.6, SceneLoopRun::Actions{nullptr, [&](double) {
                                                    ticks.append(0);
                                                    run->cancel();
                                                    run.reset(); // the last owner goes away mid-tick
                                                }});
    // The first tick runs inside start; after that tick cancels the run and drops its last owner,
    // start must ask for no sleep.
    run->start(false);
    EXPECT_EQ(ticks.size(), 1);
    EXPECT_FALSE(wake());
}

// The QML element: restarts at 0 on a new id, stops when not running.
class SceneLoopElement : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto environment = std::make_unique<FakeSceneLoopEnvironment>();
        fake = environment->state();
        SceneLoopEnvironment::install(std::move(environment));
        // The fake is installed globally so the element's own runs use it; setting duration and id
        // before componentComplete must not start a run.
        QObject::connect(&loop, &SceneLoop::tick, [this](double t) { ticks.append(t); });
        QObject::connect(&loop, &SceneLoop::still, [this] { ++stills; });
        loop.setDuration(9.6);
        loop.setLoopId(QStringLiteral("translate"));
    }
    bool wake() { return FakeSceneLoopEnvironment::wake(*fake); }

    std::shared_ptr<FakeSceneLoopEnvironment::Shared> fake;
    SceneLoop loop;
    QList<double> ticks;
    int stills = 0;
};

TEST_F(SceneLoopElement, StartsWhenCompleteAndRestartsFromZeroOnANewId)
{
    EXPECT_TRUE(ticks.isEmpty()) << "nothing before the view is complete";
    // componentComplete ticks 0 at once, and the two wakes add 0.05 and 0.10.
    loop.componentComplete();
    ASSERT_TRUE(wake());
    ASSERT_TRUE(wake());
    EXPECT_EQ(ticks.size(), 3);
    // A new id restarts at once with a tick at 0, and the next wake carries on from there to 0.05.
    loop.setLoopId(QStringLiteral("reply"));
    ASSERT_EQ(ticks.size(), 4);
    EXPECT_EQ(ticks.last(), 0.0);
    ASSERT_TRUE(wake());
    EXPECT_NEAR(ticks.last(), 0.05, 1e-12);
    loop.setLoopId(QStringLiteral("reply"));
    EXPECT_EQ(ticks.size(), 5) << "the same id does not restart";
}

TEST_F(SceneLoopElement, StopsWhileNotRunningAndStartsAgainFromZero)
{
    loop.componentComplete();
    ASSERT_TRUE(wake());
    // Stopping cancels the pending sleep; running again restarts from 0 instead of resuming at
    // 0.05.
    loop.setRunning(false);
    EXPECT_FALSE(wake());
    loop.setRunning(true);
    EXPECT_EQ(ticks, (QList<double>{0.0, 0.05, 0.0}));
}

TEST_F(SceneLoopElement, AFrozenInterfaceGivesOneStill)
{
    // With the theme frozen, completion gives exactly one still and leaves no sleep pending.
    look::Theme::setFrozen(true);
    loop.componentComplete();
    EXPECT_EQ(stills, 1);
    EXPECT_TRUE(ticks.isEmpty());
    EXPECT_FALSE(wake());
}

} // namespace
