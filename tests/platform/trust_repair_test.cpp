/*
 * Tests that TrustRepair::ask requests enabling the accessibility bus only while it is off, and
 * that a refused request is asked again on the next call. Each test installs a fake bus and reads
 * its counters.
 */
#include "platform/trust_repair.h"

#include "fakes/fake_accessibility_bus.h"

#include <gtest/gtest.h>

namespace {

// Installs a fake bus for one test and hands it back.
fakes::FakeAccessibilityBus &installBus(bool enabled)
{
    auto bus = std::make_unique<fakes::FakeAccessibilityBus>(enabled);
    // The reference is taken before the move, because bus is empty once install has it.
    fakes::FakeAccessibilityBus &ref = *bus;
    platform::AccessibilityBus::install(std::move(bus));
    return ref;
}

TEST(TrustRepair, AnEnabledBusIsLeftAlone)
{
    fakes::FakeAccessibilityBus &bus = installBus(true);
    platform::TrustRepair::ask();
    EXPECT_EQ(bus.enableRequests, 0);
    EXPECT_TRUE(bus.enabled);
}

TEST(TrustRepair, ADisabledBusIsEnabledOnce)
{
    fakes::FakeAccessibilityBus &bus = installBus(false);
    platform::TrustRepair::ask();
    platform::TrustRepair::ask();
    EXPECT_TRUE(bus.enabled);
    EXPECT_EQ(bus.enableRequests, 1);
}

TEST(TrustRepair, ARefusedRequestIsAskedAgainAtTheNextPress)
{
    fakes::FakeAccessibilityBus &bus = installBus(false);
    // The fake refuses, so the bus stays off and each of the two asks counts as a request.
    bus.acceptsEnable = false;
    platform::TrustRepair::ask();
    platform::TrustRepair::ask();
    EXPECT_FALSE(bus.enabled);
    EXPECT_EQ(bus.enableRequests, 2);
}

} // namespace
