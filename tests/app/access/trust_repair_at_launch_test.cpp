/*
 * Runs app::repairTrustAtLaunch once per case, with a fake accessibility bus, a fake install
 * location and an optionally preset "accessRepairDone" preference, then checks the bus state, the
 * enable requests it received and both preferences. The cases show the bus being turned on only on
 * an installed launch whose bus was off and whose repair had not yet been recorded. A build tree
 * that is not already trusted changes nothing, and a repair recorded earlier is never repeated.
 * Both fakes are installed before the call and replaced with nullptr after the checks.
 */
#include "app/access/trust_repair_at_launch.h"

#include "fakes/fake_accessibility_bus.h"
#include "fakes/fake_install_location.h"
#include "store/defaults.h"
#include "store/prefs.h"

#include <gtest/gtest.h>

namespace {

// One launch: the starting state (bus on, installed copy, repair already recorded), then the
// expected bus state, the number of enable requests, and each preference's expected value, where
// std::nullopt expects the preference to read as no value.
struct LaunchCase {
    const char *name;
    bool busEnabled;
    bool installed;
    bool repairDoneBefore;
    bool busEnabledAfter;
    int enableRequests;
    std::optional<bool> repairDone;
    std::optional<bool> askedTrust;
};

class TrustAtLaunch : public ::testing::TestWithParam<LaunchCase> { };

TEST_P(TrustAtLaunch, TurnsTheBusOnOncePerInstallation)
{
    const LaunchCase &c = GetParam();
    // A reference is taken before ownership moves into the global slot, so the fake's counters can
    // still be read after the call.
    auto ownedBus = std::make_unique<fakes::FakeAccessibilityBus>(c.busEnabled);
    fakes::FakeAccessibilityBus &bus = *ownedBus;
    platform::AccessibilityBus::install(std::move(ownedBus));
    platform::InstallLocation::install(std::make_unique<fakes::FakeInstallLocation>(c.installed));
    if (c.repairDoneBefore)
        Prefs::standard().setValue(QStringLiteral("accessRepairDone"), true);

    app::repairTrustAtLaunch();

    EXPECT_EQ(bus.enabled, c.busEnabledAfter);
    EXPECT_EQ(bus.enableRequests, c.enableRequests);
    // Comparing optionals: a case with std::nullopt fails if the launch wrote the key at all, even
    // as false.
    EXPECT_EQ(Prefs::standard().boolean(QStringLiteral("accessRepairDone")), c.repairDone);
    EXPECT_EQ(Prefs::standard().boolean(QStringLiteral("askedTrust")), c.askedTrust);
    // Cleared so that no later test runs against this case's fakes.
    platform::AccessibilityBus::install(nullptr);
    platform::InstallLocation::install(nullptr);
}

// The first case is the only one that asks for trust. It sends one enable request and records both
// preferences. A trusted bus only records the repair, and only an installed copy or an already
// trusted bus records it at all.
INSTANTIATE_TEST_SUITE_P(Cases, TrustAtLaunch,
    ::testing::Values(LaunchCase{"FirstUntrustedLaunch", false, true, false, true, 1, true, true},
        LaunchCase{"TrustedLaunch", true, true, false, true, 0, true, std::nullopt},
        LaunchCase{"AfterTheRepair", false, true, true, false, 0, true, std::nullopt},
        LaunchCase{"FromABuildTree", false, false, false, false, 0, std::nullopt, std::nullopt},
        LaunchCase{"TrustedFromABuildTree", true, false, false, true, 0, true, std::nullopt}),
    [](const ::testing::TestParamInfo<LaunchCase> &info) { return std::string(info.param.name); });

} // namespace
