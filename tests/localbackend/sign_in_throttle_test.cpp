// The guessing throttle on its own, with pauses long beside any scheduling delay: each bound
// sits halfway between what the throttle must do and what a fault would do, so a busy machine
// that wakes a sleeper late cannot cross it.
#include "localbackend/sign_in_throttle.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using localbackend::SignInThrottle;
using namespace std::chrono_literals;
using Clock = SignInThrottle::Clock;

constexpr auto pause = 2000ms;

std::chrono::milliseconds since(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
}

// The pause runs while the wrong password is being checked: a check that took three quarters
// of the pause leaves the next attempt a quarter to wait, not a whole pause more.
TEST(SignInThrottle, TheNextAttemptWaitsOutThePauseFromWhenTheWrongOneStarted)
{
    SignInThrottle throttle(pause);
    const Clock::time_point firstStarted = Clock::now();
    {
        std::optional<SignInThrottle::Turn> wrongOne = throttle.enter(QStringLiteral("ana"));
        ASSERT_TRUE(wrongOne.has_value());
        // The check, then its verdict.
        std::this_thread::sleep_for(pause * 3 / 4);
        wrongOne->wrong();
    }
    const std::optional<SignInThrottle::Turn> next = throttle.enter(QStringLiteral("ana"));
    ASSERT_TRUE(next.has_value());
    EXPECT_GE(since(firstStarted), pause);
    // Counted from the check's end, the wait would have reached 1.75 pauses.
    EXPECT_LT(since(firstStarted), pause * 11 / 8);
}

// One attempt of a source at a time: a second while the first is under way is refused at once,
// and another source's attempts never wait on this one's pause.
TEST(SignInThrottle, OneAttemptPerSourceAtATimeAndOtherSourcesNeverWait)
{
    SignInThrottle throttle(pause);
    std::optional<SignInThrottle::Turn> first = throttle.enter(QStringLiteral("ana"));
    ASSERT_TRUE(first.has_value());
    first->wrong();

    const Clock::time_point asked = Clock::now();
    EXPECT_FALSE(throttle.enter(QStringLiteral("ana")).has_value());
    EXPECT_TRUE(throttle.enter(QStringLiteral("bruno")).has_value());
    EXPECT_LT(since(asked), pause / 2);
}

// A right password sets no pause: the same source may try again at once.
TEST(SignInThrottle, ARightPasswordHoldsNothingBack)
{
    SignInThrottle throttle(pause);
    EXPECT_TRUE(throttle.enter(QStringLiteral("ana")).has_value());
    const Clock::time_point asked = Clock::now();
    EXPECT_TRUE(throttle.enter(QStringLiteral("ana")).has_value());
    EXPECT_LT(since(asked), pause / 2);
}

} // namespace
