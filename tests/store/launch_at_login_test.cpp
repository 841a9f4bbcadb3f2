// The login-item toggle and the one automatic registration, over a login item double.
#include "store/defaults.h"
#include "store/launch_at_login.h"
#include "store/prefs.h"

#include "fakes/fake_install_location.h"
#include "fakes/fake_login_item.h"

#include "support/printers.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

using ItemStatus = platform::LoginItem::Status;

namespace {

using Status = LaunchAtLogin::Status;

// Reads from the standard store rather than d(), because the demo test below needs the two to
// differ. It gives nullopt when the key was never written.
std::optional<bool> appliedFlag()
{
    return Prefs::standard().boolean(LaunchAtLogin::defaultAppliedKey());
}

// Each test gets fresh fakes, with the location reporting an installed copy unless the test
// changes it.
class LaunchAtLoginTest : public ::testing::Test {
protected:
    fakes::FakeInstallLocation location{true};
    fakes::FakeLoginItem item;
};

// When installed, the status is taken from the login item. When not installed, it is notFound even
// though the item still reports enabled.
TEST_F(LaunchAtLoginTest, CreationReadsTheStatusOnlyWhenInstalled)
{
    item.current = ItemStatus::enabled;
    EXPECT_EQ(LaunchAtLogin(location, item).status(), Status::enabled);
    location.setInstalled(false);
    EXPECT_EQ(LaunchAtLogin(location, item).status(), Status::notFound);
}

// From a build tree, set(true) never reaches the item: it makes no registration and keeps
// notFound. It only sets the explanatory error.
TEST_F(LaunchAtLoginTest, TurningOnFromABuildTreeLeavesTheStatusAndExplains)
{
    location.setInstalled(false);
    LaunchAtLogin login(location, item);
    login.set(true);
    EXPECT_EQ(login.status(), Status::notFound);
    EXPECT_EQ(login.error(), QStringLiteral("Parlio doit être lancé depuis le dossier où il est installé."));
    EXPECT_EQ(item.registrations, 0);
}

// After a refusal, the error text is set and the status is read again from the item, which now
// reports requiresApproval.
TEST_F(LaunchAtLoginTest, RefusedChangeShowsTheMessageAndTheStatusAfterwards)
{
    LaunchAtLogin login(location, item);
    item.refuse = true;
    item.current = ItemStatus::requiresApproval; // what the desktop reports after refusing
    login.set(true);
    EXPECT_EQ(login.error(),
        QStringLiteral("Le système a refusé ce réglage. Tu peux l'ajouter à la "
                       "main dans les paramètres du système."));
    EXPECT_EQ(login.status(), Status::requiresApproval);
}

// A later change that succeeds empties the error left by the refused one. set(false) unregisters
// once and leaves notRegistered.
TEST_F(LaunchAtLoginTest, SuccessfulChangeClearsAnEarlierError)
{
    LaunchAtLogin login(location, item);
    item.refuse = true;
    login.set(true);
    ASSERT_FALSE(login.error().isEmpty());
    item.refuse = false;
    item.current = ItemStatus::enabled;
    login.set(false);
    EXPECT_TRUE(login.error().isEmpty());
    EXPECT_EQ(login.status(), Status::notRegistered);
    EXPECT_EQ(item.unregistrations, 1);
}

// One start of applyDefaultIfNeeded: `flagBefore` nullopt means the applied key is absent.
// `registrations` is the count the item must see, and `flagAfter` and `statusAfter` are what
// follows. For example, firstInstalledStart (installed, no flag, notRegistered) expects one
// registration, flag true and enabled.
struct DefaultCase {
    const char *name;
    bool installed;
    std::optional<bool> flagBefore;
    ItemStatus before;
    bool refuse;
    int registrations;
    std::optional<bool> flagAfter;
    Status statusAfter;
};

class ApplyDefault : public LaunchAtLoginTest, public ::testing::WithParamInterface<DefaultCase> { };

TEST_P(ApplyDefault, RegistersAtMostOncePerInstallation)
{
    const DefaultCase &c = GetParam();
    location.setInstalled(c.installed);
    item.current = c.before;
    item.refuse = c.refuse;
    if (c.flagBefore)
        Prefs::standard().setValue(LaunchAtLogin::defaultAppliedKey(), *c.flagBefore);
    LaunchAtLogin login(location, item);

    // A silent refusal still sets the flag and leaves the error empty, so the automatic
    // registration is never retried or reported.
    login.applyDefaultIfNeeded(false);
    EXPECT_EQ(item.registrations, c.registrations);
    EXPECT_EQ(appliedFlag(), c.flagAfter);
    EXPECT_EQ(login.status(), c.statusAfter);
    EXPECT_TRUE(login.error().isEmpty());

    // A second start never registers again, even after the user turned the item off.
    item.current = ItemStatus::notRegistered;
    // The flag set by the first call stops this one from registering. In buildTree the flag stays
    // absent, but nothing registers because the copy is not installed.
    login.applyDefaultIfNeeded(false);
    EXPECT_EQ(item.registrations, c.registrations);
}

// A stored false counts as not applied, so flagSetFalse registers. alreadyEnabled only writes the
// flag. A requiresApproval entry is registered again.
INSTANTIATE_TEST_SUITE_P(Cases, ApplyDefault,
    ::testing::Values(DefaultCase{"firstInstalledStart", true, {}, ItemStatus::notRegistered, false, 1, true,
                          Status::enabled},
        DefaultCase{"alreadyEnabled", true, {}, ItemStatus::enabled, false, 0, true, Status::enabled},
        DefaultCase{
            "switchedOffEntry", true, {}, ItemStatus::requiresApproval, false, 1, true, Status::enabled},
        DefaultCase{
            "flagAlreadySet", true, true, ItemStatus::notRegistered, false, 0, true, Status::notRegistered},
        DefaultCase{"flagSetFalse", true, false, ItemStatus::notRegistered, false, 1, true, Status::enabled},
        DefaultCase{
            "refusedSilently", true, {}, ItemStatus::notRegistered, true, 1, true, Status::notRegistered},
        DefaultCase{
            "buildTree", false, {}, ItemStatus::notRegistered, false, 0, std::nullopt, Status::notFound}),
    [](const auto &info) { return std::string(info.param.name); });

// In a demo run, the flag goes to the user's standard store and never to the demo suite that d()
// now points at.
TEST_F(LaunchAtLoginTest, DemoRunMarksTheStandardStoreOnly)
{
    Prefs::useDemoDefaults();
    LaunchAtLogin login(location, item);
    login.applyDefaultIfNeeded(false);
    EXPECT_EQ(appliedFlag(), true);
    EXPECT_FALSE(Prefs::d().contains(LaunchAtLogin::defaultAppliedKey()));
}

// set(true) changes the status once and leaves the error empty, so no errorChanged fires. refresh
// with an unchanged status emits nothing. A refused set(false) fills the error, emitting
// errorChanged once.
TEST_F(LaunchAtLoginTest, StatusChangesAreAnnounced)
{
    LaunchAtLogin login(location, item);
    int statusSignals = 0;
    int errorSignals = 0;
    QObject::connect(&login, &LaunchAtLogin::statusChanged, [&] { ++statusSignals; });
    QObject::connect(&login, &LaunchAtLogin::errorChanged, [&] { ++errorSignals; });
    login.set(true);
    EXPECT_EQ(statusSignals, 1);
    EXPECT_EQ(errorSignals, 0);
    login.refresh();
    EXPECT_EQ(statusSignals, 1);
    item.refuse = true;
    login.set(false);
    EXPECT_EQ(errorSignals, 1);
}

// shared() uses whatever location is installed at that moment: a fake reporting a build tree gives
// notFound. Each call returns the same instance.
TEST_F(LaunchAtLoginTest, SharedInstanceUsesTheInstalledPlatformServices)
{
    platform::InstallLocation::install(std::make_unique<fakes::FakeInstallLocation>(false));
    EXPECT_EQ(LaunchAtLogin::shared().status(), Status::notFound);
    EXPECT_EQ(&LaunchAtLogin::shared(), &LaunchAtLogin::shared());
}

} // namespace
