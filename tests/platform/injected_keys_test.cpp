#include "platform/injected_keys.h"

#include <gtest/gtest.h>

using platform::InjectedKeys;
using namespace std::chrono_literals;

TEST(InjectedKeys, RecognisesEachNotedEventOnceWithinTheWindow)
{
    InjectedKeys keys;
    const auto t0 = InjectedKeys::Clock::time_point{} + 10s;
    keys.note(55, true, t0);
    keys.note(55, false, t0 + 1ms);

    EXPECT_FALSE(keys.consume(37, true, t0 + 5ms)) << "another key is the user's";
    EXPECT_TRUE(keys.consume(55, true, t0 + 5ms));
    EXPECT_FALSE(keys.consume(55, true, t0 + 6ms)) << "a second press of the same key is the user's";
    EXPECT_FALSE(keys.consume(55, false, t0 + 2ms + InjectedKeys::window)) << "too late for the release";
}

// The dictation key's release that the selection's copy injects while a dictation starts is
// read after the rest of the start, which a loaded machine can stretch to several hundred
// milliseconds; taken for the user's release, it would end the take at once.
TEST(InjectedKeys, AnEventReadAfterABusyMainThreadIsStillOurs)
{
    InjectedKeys keys;
    const auto t0 = InjectedKeys::Clock::time_point{} + 10s;
    keys.note(108, false, t0);
    keys.note(37, true, t0);
    EXPECT_TRUE(keys.consume(108, false, t0 + 600ms));
    EXPECT_TRUE(keys.consume(37, true, t0 + 600ms));
    EXPECT_FALSE(keys.consume(108, false, t0 + 601ms)) << "the user's own release still counts";
}

TEST(InjectedKeys, DirectionMatters)
{
    InjectedKeys keys;
    const auto t0 = InjectedKeys::Clock::time_point{} + 10s;
    keys.note(36, true, t0);
    EXPECT_FALSE(keys.consume(36, false, t0 + 1ms));
    EXPECT_TRUE(keys.consume(36, true, t0 + 199ms));
}
