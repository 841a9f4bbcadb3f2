// The call memory on a fake clock: when an offer comes, how long a refusal lasts, what an
// empty poll clears.
#include "meeting/call_memory.h"

#include <gtest/gtest.h>

namespace {

const QString discord = QStringLiteral("discord");

struct OfferCase {
    double seenFor;
    bool offered;
};

TEST(CallMemory, OffersFromFourSecondsOfSteadyUse)
{
    const OfferCase cases[] = {{0.0, false}, {3.99, false}, {4.0, true}, {60.0, true}};
    for (const OfferCase &c : cases) {
        CallMemory memory;
        memory.observe({discord}, 1000.0);
        memory.observe({discord}, 1000.0 + c.seenFor);
        EXPECT_EQ(memory.shouldPropose(discord, 1000.0 + c.seenFor), c.offered) << c.seenFor;
        EXPECT_FALSE(memory.shouldPropose(QStringLiteral("zoom"), 1000.0 + c.seenFor));
    }
}

// The controller reads a millisecond clock in seconds: polls exactly 4 s apart offer, and a
// refusal ends exactly 120 s after its last steady use, whatever millisecond they fall on
// (6.004 - 2.004 is 3.9999999999999996 in plain subtraction).
TEST(CallMemory, WholeMillisecondsCountInFullAtEveryMillisecond)
{
    const auto at = [](qint64 ms) { return double(ms) / 1000.0; };
    for (qint64 start = 0; start < 10000; ++start) {
        CallMemory offering;
        offering.observe({discord}, at(start));
        offering.observe({discord}, at(start + 4000));
        ASSERT_TRUE(offering.shouldPropose(discord, at(start + 4000))) << start;

        CallMemory refusing;
        refusing.refuse(discord, at(start));
        refusing.observe({}, at(start + 120000));
        ASSERT_FALSE(refusing.refused.contains(discord)) << start;

        ASSERT_EQ(CallMemory::secondsBetween(at(start + 12000), at(start)), 12.0) << start;
    }
}

TEST(CallMemory, ARefusalHoldsThroughASteadyCallAndEnds120SecondsAfterItsLastSteadyUse)
{
    CallMemory memory;
    double now = 0;
    for (; now <= 4; now += 2)
        memory.observe({discord}, now);
    memory.refuse(discord, 4);
    // Ten minutes of call polled every 2 s: never offered again.
    for (; now <= 604; now += 2) {
        memory.observe({discord}, now);
        ASSERT_FALSE(memory.shouldPropose(discord, now)) << now;
    }
    const double lastSteady = now - 2;
    EXPECT_EQ(memory.lastSteady.value(discord), lastSteady);

    // The call ends; the refusal stays until 120 s after the last steady use.
    memory.observe({}, lastSteady + 119.9);
    EXPECT_TRUE(memory.refused.contains(discord));
    memory.observe({}, lastSteady + 120.0);
    EXPECT_FALSE(memory.refused.contains(discord));
    EXPECT_FALSE(memory.lastSteady.contains(discord));

    // A new call is offered after its own four seconds.
    memory.observe({discord}, lastSteady + 130);
    memory.observe({discord}, lastSteady + 134);
    EXPECT_TRUE(memory.shouldPropose(discord, lastSteady + 134));
}

TEST(CallMemory, AnEmptyPollClearsOnlyWhatIsSeen)
{
    CallMemory memory;
    memory.observe({discord, QStringLiteral("zoom")}, 0);
    memory.observe({discord, QStringLiteral("zoom")}, 6);
    memory.refuse(discord, 6);
    CallMemory expected = memory;
    expected.seenSince.clear();

    memory.observe({}, 8);
    EXPECT_EQ(memory, expected);
    // One poll without the application restarts its count.
    memory.observe({QStringLiteral("zoom")}, 10);
    EXPECT_FALSE(memory.shouldPropose(QStringLiteral("zoom"), 10));
}

TEST(CallMemory, ARefusalAfterTheCallEndedLasts120SecondsFromTheRefusal)
{
    CallMemory memory;
    memory.observe({discord}, 0);
    memory.observe({discord}, 4);
    memory.observe({}, 6);
    memory.refuse(discord, 50);
    memory.observe({discord}, 100);
    memory.observe({discord}, 160);
    // Steady again at 160, which renews the refusal: the same call.
    EXPECT_FALSE(memory.shouldPropose(discord, 160));

    CallMemory quiet;
    quiet.refuse(discord, 50);
    quiet.observe({}, 169.9);
    EXPECT_TRUE(quiet.refused.contains(discord));
    quiet.observe({}, 170);
    EXPECT_FALSE(quiet.refused.contains(discord));
}

TEST(CallMemory, EndedNotesRefuseOnlyTheApplicationsStillRecording)
{
    CallMemory memory;
    memory.observe({discord}, 0);
    memory.observe({discord}, 4);
    memory.notesEnded({discord}, 4);
    EXPECT_FALSE(memory.shouldPropose(discord, 4));
    EXPECT_EQ(memory.lastSteady.value(discord), 4.0);

    CallMemory afterCall;
    afterCall.notesEnded({}, 4);
    EXPECT_TRUE(afterCall.refused.isEmpty());
}

} // namespace
