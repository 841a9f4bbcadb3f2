// The general section: the appearance, opening at login, the pill and its place, the
// tutorial and the tour. Each control writes at once and says so to whoever listens.
#include "settings_fixture.h"

#include "settings/settings_general.h"
#include "settings/settings_general_links.h"
#include "settings/settings_page_state.h"
#include "settings/settings_rows_pill_notice.h"

#include "look/theme.h"
#include "platform/xdg_autostart.h"
#include "store/defaults.h"
#include "store/prefs.h"

#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

using settings_test::plays;

namespace {

using LoginStatus = platform::LoginItem::Status;
using Status = LaunchAtLogin::Status;
using settings_test::loginItem;

// The test first arranges the settings and the login item; the page is made only when section() is
// first called.
class General : public ::testing::Test {
protected:
    // A page made after the test arranged the settings and the login item, and shown
    // (which refreshes the login item's status).
    hub::SettingsGeneral &section()
    {
        // Made once, so settings arranged before the first call are what the page reads. Later
        // calls return the same section.
        if (!page) {
            page = std::make_unique<hub::SettingsPageState>();
            // refresh reads the login item's status before the section is linked to the page.
            page->refresh();
            general.setPage(page.get());
        }
        return general;
    }

    std::unique_ptr<hub::SettingsPageState> page;
    hub::SettingsGeneral general;
    // The spy on the shared notice is made with each fixture, so its count covers only this test's
    // changes.
    QSignalSpy pillNotices{&hub::PillNotice::shared(), &hub::PillNotice::pillChanged};
};

// One status case: the error text passed in, and the help and note expected.
struct LaunchCase {
    const char *name;
    Status status;
    const char *error;
    const char *help;
    const char *note;
};

class LaunchTexts : public ::testing::TestWithParam<LaunchCase> { };

TEST_P(LaunchTexts, HelpNoteAndToggleFollowTheStatus)
{
    const LaunchCase &c = GetParam();
    EXPECT_EQ(hub::SettingsGeneral::launchHelp(c.status), QString::fromUtf8(c.help));
    EXPECT_EQ(
        hub::SettingsGeneral::launchNote(c.status, QString::fromUtf8(c.error)), QString::fromUtf8(c.note));
}

// Help depends on the status alone. The note is empty except while approval is pending, and any
// error text replaces it. In errorWinsOverApproval the note is "Refusé." instead of the approval
// note, and an error shows even while not registered.
INSTANTIATE_TEST_SUITE_P(Statuses, LaunchTexts,
    ::testing::Values(LaunchCase{"enabled", Status::enabled, "",
                          "Activé : Parlio s'ouvre quand tu allumes ton ordinateur.", ""},
        LaunchCase{"approval", Status::requiresApproval, "",
            "En attente : autorise Parlio dans les paramètres du système.",
            "Le système attend ton accord pour ouvrir Parlio au démarrage."},
        LaunchCase{"notFound", Status::notFound, "", "Indisponible pour cette copie de Parlio.", ""},
        LaunchCase{"notRegistered", Status::notRegistered, "", "Désactivé : tu ouvres Parlio toi-même.", ""},
        LaunchCase{"errorWinsOverApproval", Status::requiresApproval, "Refusé.",
            "En attente : autorise Parlio dans les paramètres du système.", "Refusé."},
        LaunchCase{"errorWhileNotRegistered", Status::notRegistered, "Refusé.",
            "Désactivé : tu ouvres Parlio toi-même.", "Refusé."}),
    [](const auto &info) { return std::string(info.param.name); });

// The login item's status before one toggle, the register and unregister calls expected, and the
// status that follows.
struct ToggleCase {
    const char *name;
    LoginStatus before;
    int registrations;
    int unregistrations;
    Status after;
};

class LaunchToggle : public General, public ::testing::WithParamInterface<ToggleCase> { };

// Only the enabled status unregisters; the other three, notFound and requiresApproval included,
// register and end enabled.
TEST_P(LaunchToggle, UnregistersOnlyFromEnabled)
{
    const ToggleCase &c = GetParam();
    loginItem().current = c.before;
    hub::SettingsGeneral &general = section();
    // The spy is made after section(), so signals sent while the page is built are not counted.
    QSignalSpy launchChanges(&general, &hub::SettingsGeneral::launchChanged);

    general.toggleLaunch();

    EXPECT_EQ(loginItem().registrations, c.registrations);
    EXPECT_EQ(loginItem().unregistrations, c.unregistrations);
    EXPECT_EQ(page->launch()->status(), c.after);
    EXPECT_EQ(general.launchOn(), c.after == Status::enabled);
    // At least one, since a single toggle may emit more than one change.
    EXPECT_GE(launchChanges.count(), 1);
}

INSTANTIATE_TEST_SUITE_P(Statuses, LaunchToggle,
    ::testing::Values(ToggleCase{"fromNotRegistered", LoginStatus::notRegistered, 1, 0, Status::enabled},
        ToggleCase{"fromApproval", LoginStatus::requiresApproval, 1, 0, Status::enabled},
        ToggleCase{"fromNotFound", LoginStatus::notFound, 1, 0, Status::enabled},
        ToggleCase{"fromEnabled", LoginStatus::enabled, 0, 1, Status::notRegistered}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(General, ARefusedChangeShowsTheMessageInTheNote)
{
    // The login item refuses, so the note carries the refused message and the switch stays off.
    loginItem().refuse = true;
    section().toggleLaunch();
    EXPECT_EQ(general.launchNote(), LaunchAtLogin::refusedMessage());
    EXPECT_FALSE(general.launchOn());
}

TEST_F(General, ACopyThatIsNotInstalledCannotOpenAtLogin)
{
    // A copy that is not installed gets the notFound help. Toggling then shows the not-installed
    // message and never registers.
    settings_test::installLocation().setInstalled(false);
    section();
    EXPECT_EQ(general.launchHelp(), QStringLiteral("Indisponible pour cette copie de Parlio."));
    general.toggleLaunch();
    EXPECT_EQ(general.launchNote(), LaunchAtLogin::notInstalledMessage());
    EXPECT_EQ(loginItem().registrations, 0);
}

TEST_F(General, TheNoteOpensTheAutostartFolder)
{
    section().openLoginItems();
    ASSERT_EQ(settings_test::urlOpener().opened.size(), 1);
    const QUrl opened = settings_test::urlOpener().opened.first();
    EXPECT_EQ(opened, QUrl::fromLocalFile(QFileInfo(platform::XdgAutostart::filePath()).absolutePath()));
    EXPECT_TRUE(QFileInfo(opened.toLocalFile()).isDir());
}

TEST_F(General, TurningThePillOffAndOnStoresItAndTellsEachTime)
{
    // The pill starts on, so the first toggle writes false and the second writes true.
    section().togglePill();
    EXPECT_EQ(Prefs::d().value(QStringLiteral("showPill")), QVariant(false));
    EXPECT_FALSE(page->pill());
    // One notice for each toggle, not one per stored key.
    EXPECT_EQ(pillNotices.count(), 1);

    general.togglePill();
    EXPECT_EQ(Prefs::d().value(QStringLiteral("showPill")), QVariant(true));
    EXPECT_TRUE(page->pill());
    EXPECT_EQ(pillNotices.count(), 2);
}

TEST_F(General, ThePillIsWrittenToTheDemoSuiteInADemoRun)
{
    // With demo defaults the value goes to the demo suite, and the standard store never gets the
    // key.
    Prefs::useDemoDefaults();
    section().togglePill();
    EXPECT_EQ(Prefs::d().value(QStringLiteral("showPill")), QVariant(false));
    EXPECT_FALSE(Prefs::standard().contains(QStringLiteral("showPill")));
}

TEST_F(General, ResettingThePillForgetsBothPlacesAndTellsOnce)
{
    // Both places are stored before the page is made, so the page starts with pillMoved true.
    Prefs::d().setValue(QStringLiteral("pillSpot"), QVariantList{1, 20.0, 30.0});
    Prefs::d().setValue(QStringLiteral("pillPosition"), QVariantList{20.0, 30.0});
    section();
    ASSERT_TRUE(page->pillMoved());

    // One reset removes both keys yet sends a single notice.
    general.resetPill();

    EXPECT_FALSE(Prefs::d().contains(QStringLiteral("pillSpot")));
    EXPECT_FALSE(Prefs::d().contains(QStringLiteral("pillPosition")));
    EXPECT_FALSE(page->pillMoved());
    EXPECT_EQ(pillNotices.count(), 1);
}

struct AppearanceCase {
    const char *name;
    const char *picked;
    look::Theme::Mode mode;
};

class AppearancePick : public General, public ::testing::WithParamInterface<AppearanceCase> { };

TEST_P(AppearancePick, SetsTheFieldAndTheThemeThenPlaysDone)
{
    const AppearanceCase &c = GetParam();
    // The spy is made before the pick, so it counts exactly the theme change it causes.
    QSignalSpy themeChanges(&look::Theme::shared(), &look::Theme::changed);
    section().pickAppearance(QString::fromLatin1(c.picked));

    EXPECT_EQ(look::Theme::mode(), c.mode);
    EXPECT_EQ(Prefs::d().text(QStringLiteral("appearance")), look::Theme::rawValue(c.mode));
    EXPECT_EQ(page->appearance(), look::Theme::rawValue(c.mode));
    EXPECT_EQ(themeChanges.count(), 1);
    // plays counts how often the named sound was played.
    EXPECT_EQ(plays(QStringLiteral("done")), 1);
}

// A value that names no mode, such as sepia, falls back to Auto.
INSTANTIATE_TEST_SUITE_P(Values, AppearancePick,
    ::testing::Values(AppearanceCase{"day", "day", look::Theme::Mode::Day},
        AppearanceCase{"night", "night", look::Theme::Mode::Night},
        AppearanceCase{"auto", "auto", look::Theme::Mode::Auto},
        AppearanceCase{"unknownIsAuto", "sepia", look::Theme::Mode::Auto}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(General, AppearanceOptionsComeDaySombreAuto)
{
    QStringList shown;
    for (const QVariant &option : hub::SettingsGeneral::appearanceOptions()) {
        const QVariantMap map = option.toMap();
        shown << map.value(QStringLiteral("value")).toString() + u'='
                + map.value(QStringLiteral("label")).toString();
    }
    // Values and labels in shown order; the night value is labelled Sombre.
    EXPECT_EQ(shown.join(u','), QStringLiteral("day=Clair,night=Sombre,auto=Auto"));
}

// Replaces the four hub actions with recorders and points the section at the SettingsLinks that
// holds them, so tests compare call order.
class Links : public General {
protected:
    Links()
    {
        hub::GeneralLinks recorded;
        recorded.restartTutorial = [this] { calls << QStringLiteral("tutorial"); };
        recorded.closeSettingsWindow = [this] { calls << QStringLiteral("close"); };
        recorded.showHubWindow = [this] { calls << QStringLiteral("hub"); };
        recorded.startTour = [this](double delay) { calls << QStringLiteral("tour %1").arg(delay); };
        links.setLinks(std::move(recorded));
        general.setLinks(&links);
    }
    QStringList calls;
    hub::SettingsLinks links;
};

TEST_F(Links, ReplayingTheTutorialRestartsItClosesTheSettingsAndShowsTheHub)
{
    section().replayTutorial();
    // The tutorial restarts first, then the settings close and the hub comes forward.
    EXPECT_EQ(
        calls, (QStringList{QStringLiteral("tutorial"), QStringLiteral("close"), QStringLiteral("hub")}));
}

TEST_F(Links, TheTourOfTheMenusStartsAfterTheHubComesForward)
{
    section().visitMenus();
    // The tour starts last, with a delay of 0.35, after the hub is shown.
    EXPECT_EQ(
        calls, (QStringList{QStringLiteral("close"), QStringLiteral("hub"), QStringLiteral("tour 0.35")}));
}

TEST_F(Links, ASectionWithoutLinksLeadsNowhere)
{
    // With links removed, both actions do nothing and nothing is recorded.
    general.setLinks(nullptr);
    section().replayTutorial();
    section().visitMenus();
    EXPECT_TRUE(calls.isEmpty());
}

} // namespace
