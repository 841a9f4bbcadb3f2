/*
 * Tests the hub view model against a HubNav it is handed. The cases cover tab selection through
 * selectTab (tick sound, report closed, trust page put off), the home report action, the static
 * rules showsTrustPage, pageFor and pageKey, and the sidebar tour start on viewShown. The fixture
 * installs a fake sound output, whose log counts plays, and a fake accessibility bus, so the
 * model's sound and trust checks read those. Parameterised suites hold the cases as tables, and
 * small doubles of TourStarter and TutorialStatus let each case set the preview and tutorial
 * flags.
 */
#include "hub/hub_view_model.h"

#include "platform/accessibility_bus.h"
#include "platform/sound_output.h"
#include "store/defaults.h"
#include "store/prefs.h"

#include "fakes/fake_accessibility_bus.h"
#include "fakes/fake_sound_output.h"

#include <QSignalSpy>
#include <QUuid>
#include <gtest/gtest.h>

using hub::HubNav;
using hub::HubTab;
using hub::HubViewModel;
using hub::ReportPeriod;
using Page = HubViewModel::Page;

namespace {

// A hub view's model over its own navigation state, with a fake sound output and an
// accessibility bus that is off unless the test says otherwise.
class HubViewModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto output = std::make_unique<fakes::FakeSoundOutput>();
        // The log is taken before the move, since output is moved-from once install owns it; the
        // shared pointer keeps the log readable afterwards.
        sounds = output->log();
        platform::SoundOutput::install(std::move(output));
        // Built disabled, so accessibility counts as not granted and the trust page shows by
        // default once onboarding is done.
        auto fakeBus = std::make_unique<fakes::FakeAccessibilityBus>(false);
        // A raw pointer is kept before the move so tests can flip enabled on the installed bus.
        bus = fakeBus.get();
        platform::AccessibilityBus::install(std::move(fakeBus));
    }

    // Every model reads the fixture's single nav, so several models can share one navigation
    // state, as a reopened window does in the trust test.
    std::unique_ptr<HubViewModel> makeModel()
    {
        auto model = std::make_unique<HubViewModel>();
        model->setNav(&nav);
        return model;
    }

    // Counts the log entries equal to "tick:play", one per tick the model asked for.
    int ticks() const { return int(sounds->calls.count(QStringLiteral("tick:play"))); }

    HubNav nav{HubTab::Home};
    std::shared_ptr<fakes::FakeSoundOutput::Log> sounds;
    fakes::FakeAccessibilityBus *bus = nullptr;
};

// from and report are the nav state before selectTab, to is the tab chosen, ticks the number of
// plays expected.
struct SetterCase {
    const char *label;
    HubTab from;
    std::optional<ReportPeriod> report;
    HubTab to;
    int ticks;
};

class TabSetter : public HubViewModelTest, public ::testing::WithParamInterface<SetterCase> { };

TEST_P(TabSetter, TicksOnlyOnAChangeAndAlwaysClosesTheReportAndPutsTrustOff)
{
    const SetterCase &c = GetParam();
    nav.setTab(c.from);
    nav.setReport(c.report);
    const QUuid meeting = QUuid::createUuid();
    // A meeting is set so the test can show that selectTab leaves it as it was.
    nav.setMeeting(meeting);
    auto model = makeModel();
    // A fresh nav has trustLater off, so the true checked below can only come from selectTab.
    ASSERT_FALSE(model->trustLater());

    model->selectTab(c.to);

    EXPECT_EQ(ticks(), c.ticks);
    EXPECT_TRUE(model->trustLater());
    EXPECT_EQ(nav.report(), std::nullopt);
    EXPECT_EQ(nav.tab(), c.to);
    EXPECT_EQ(nav.meeting(), meeting); // the open meeting is not the setter's business
}

// Only a real change of tab ticks, once; choosing the tab already shown ticks zero even when it
// closes a report.
INSTANTIATE_TEST_SUITE_P(Tabs, TabSetter,
    ::testing::Values(SetterCase{"OtherTab", HubTab::Home, std::nullopt, HubTab::Style, 1},
        // Home again while a report shows: back to the home page, silently.
        SetterCase{"HomeClosesReport", HubTab::Home, ReportPeriod::Month, HubTab::Home, 0},
        SetterCase{"SameTab", HubTab::Dictionary, std::nullopt, HubTab::Dictionary, 0},
        SetterCase{"ReportThenOtherTab", HubTab::Home, ReportPeriod::Week, HubTab::Meetings, 1}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(HubViewModelTest, NoTickWhileInterfaceSoundsAreOff)
{
    // With interfaceSounds off in Prefs::d() the tick is skipped but the tab still changes.
    Prefs::d().setValue(QStringLiteral("interfaceSounds"), false);
    auto model = makeModel();
    model->selectTab(HubTab::History);
    EXPECT_EQ(ticks(), 0);
    EXPECT_EQ(nav.tab(), HubTab::History);
}

TEST_F(HubViewModelTest, OtherWritersOfTheTabNeitherTickNorPutTrustOff)
{
    auto model = makeModel();
    // Writing the nav directly, as other parts of the app do, bypasses the model's setter: no
    // tick, and trustLater stays off.
    nav.open(QUuid::createUuid());
    nav.setTab(HubTab::Snippets);
    EXPECT_EQ(ticks(), 0);
    EXPECT_FALSE(model->trustLater());
}

TEST_F(HubViewModelTest, InvalidTabValueFromQmlChangesNothing)
{
    auto model = makeModel();
    nav.setReport(ReportPeriod::Day);
    // selectTab takes an int from QML; 42 and -1 are outside HubTab, so the tab, the report and
    // trustLater are all left as they were.
    model->selectTab(42);
    model->selectTab(-1);
    EXPECT_EQ(nav.tab(), HubTab::Home);
    EXPECT_EQ(nav.report(), ReportPeriod::Day);
    EXPECT_FALSE(model->trustLater());
}

TEST_F(HubViewModelTest, HomeReportActionOpensTheCurrentWeek)
{
    nav.setReport(ReportPeriod::Year);
    nav.setReportOffset(3);
    QStringList order;
    // The recorded order is asserted: the offset resets before the report changes, so a
    // reportChanged listener already sees offset 0.
    QObject::connect(&nav, &HubNav::reportOffsetChanged, &nav, [&] { order << QStringLiteral("offset"); });
    QObject::connect(&nav, &HubNav::reportChanged, &nav, [&] { order << QStringLiteral("report"); });
    auto model = makeModel();

    model->openReport();

    EXPECT_EQ(order, (QStringList{QStringLiteral("offset"), QStringLiteral("report")}));
    EXPECT_EQ(nav.reportOffset(), 0);
    EXPECT_EQ(nav.report(), ReportPeriod::Week);
    EXPECT_EQ(model->page(), Page::Report);
    EXPECT_EQ(model->pageKey(), QStringLiteral("home-rapport"));
}

// preview, when set, decides on its own; otherwise the page shows only when untrusted, not put off
// and with onboarding done.
struct TrustCase {
    const char *label;
    std::optional<bool> preview;
    bool trusted;
    bool later;
    bool onboardingDone;
    bool shows;
};

class TrustPageRule : public ::testing::TestWithParam<TrustCase> { };

TEST_P(TrustPageRule, ShowsOnlyAfterTheTutorialWhileUntrustedAndNotPutOff)
{
    const TrustCase &c = GetParam();
    EXPECT_EQ(HubViewModel::showsTrustPage(c.preview, c.trusted, c.later, c.onboardingDone), c.shows);
}

INSTANTIATE_TEST_SUITE_P(Cases, TrustPageRule,
    ::testing::Values(TrustCase{"Missing", std::nullopt, false, false, true, true},
        TrustCase{"Trusted", std::nullopt, true, false, true, false},
        TrustCase{"PutOff", std::nullopt, false, true, true, false},
        TrustCase{"TutorialNotDone", std::nullopt, false, false, false, false},
        TrustCase{"PreviewShows", true, true, true, false, true},
        TrustCase{"PreviewHides", false, false, false, true, false}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(HubViewModelTest, TrustPageFollowsThePollAndStaysAwayOncePutOff)
{
    // The flag is written to the standard prefs, which is the suite the trust rule reads.
    Prefs::standard().setValue(QStringLiteral("onboardingDone"), true);
    auto model = makeModel();
    EXPECT_TRUE(model->showsTrustPage());

    bus->enabled = true;
    // refreshTrust reads the bus again; an enabled bus counts as trusted and hides the page.
    model->refreshTrust();
    EXPECT_FALSE(model->showsTrustPage());

    bus->enabled = false;
    model->refreshTrust();
    EXPECT_TRUE(model->showsTrustPage());

    // Choosing the selected tab again puts it off while the user stays on the hub.
    model->selectTab(HubTab::Home);
    EXPECT_FALSE(model->showsTrustPage());
    model->refreshTrust();
    EXPECT_FALSE(model->showsTrustPage());

    // A new view of the same stay (the window opened again) keeps it off; once the hub was
    // left (signing in again, a new tutorial) a new view asks afresh.
    EXPECT_FALSE(makeModel()->showsTrustPage());
    QSignalSpy changed(model.get(), &HubViewModel::trustChanged);
    // putTrustBack lives on the nav, so it emits trustChanged once and clears the put-off both for
    // this model and for any model made afterwards.
    nav.putTrustBack();
    EXPECT_EQ(changed.size(), 1);
    EXPECT_TRUE(model->showsTrustPage());
    EXPECT_TRUE(makeModel()->showsTrustPage());
}

TEST_F(HubViewModelTest, TrustPageWaitsForTheStandardOnboardingFlag)
{
    // Demo defaults switch Prefs::d() to the demo suite, so the flag set on the next line leaves
    // the standard flag unset.
    Prefs::useDemoDefaults();
    Prefs::d().setValue(QStringLiteral("onboardingDone"), true); // the demo suite does not count
    auto model = makeModel();
    EXPECT_FALSE(model->showsTrustPage());

    int changes = 0;
    QObject::connect(model.get(), &HubViewModel::trustChanged, model.get(), [&] { ++changes; });
    Prefs::standard().setValue(QStringLiteral("onboardingDone"), true);
    // At least one emission is required rather than exactly one, because the write may emit
    // trustChanged more than once.
    EXPECT_GE(changes, 1);
    EXPECT_TRUE(model->showsTrustPage());
}

TEST_F(HubViewModelTest, PreviewValueDecidesAlone)
{
    bus->enabled = true;
    auto model = makeModel();
    // The preview is set through a static call, so it acts on a model that already exists; with
    // the bus enabled only the preview can make the page show.
    HubViewModel::setPreviewTrustPage(true);
    EXPECT_TRUE(model->showsTrustPage());
    // Once cleared, the enabled bus decides again and hides the page.
    HubViewModel::setPreviewTrustPage(std::nullopt);
    EXPECT_FALSE(model->showsTrustPage());
}

// The key is the tab's name, then "-rapport" if a report is set, then "-detail" if a meeting is
// open: Meetings with both gives "meetings-rapport-detail". The page is Report only for Home with
// a report.
struct KeyCase {
    HubTab tab;
    bool report;
    bool meeting;
    Page page;
    const char *key;
};

class PageSwitch : public ::testing::TestWithParam<KeyCase> { };

TEST_P(PageSwitch, PageAndKeyFollowTabReportAndMeeting)
{
    const KeyCase &c = GetParam();
    EXPECT_EQ(HubViewModel::pageFor(c.tab, c.report), c.page);
    EXPECT_EQ(HubViewModel::pageKey(c.tab, c.report, c.meeting), QString::fromUtf8(c.key));
}

INSTANTIATE_TEST_SUITE_P(Table, PageSwitch,
    ::testing::Values(KeyCase{HubTab::Home, false, false, Page::Home, "home"},
        KeyCase{HubTab::Home, true, false, Page::Report, "home-rapport"},
        KeyCase{HubTab::Home, true, true, Page::Report, "home-rapport-detail"},
        KeyCase{HubTab::History, false, false, Page::History, "history"},
        KeyCase{HubTab::Notebook, false, false, Page::Notebook, "notebook"},
        KeyCase{HubTab::Meetings, false, false, Page::Meetings, "meetings"},
        KeyCase{HubTab::Meetings, false, true, Page::Meetings, "meetings-detail"},
        // A report left set while another tab shows still marks the key, not the page.
        KeyCase{HubTab::Meetings, true, true, Page::Meetings, "meetings-rapport-detail"},
        KeyCase{HubTab::Command, false, false, Page::Command, "command"},
        KeyCase{HubTab::Snippets, false, false, Page::Snippets, "snippets"},
        KeyCase{HubTab::Style, false, false, Page::Style, "style"},
        KeyCase{HubTab::Dictionary, false, false, Page::Dictionary, "dictionary"}));

TEST_F(HubViewModelTest, KeyAnnouncedOnlyWhenItChanges)
{
    auto model = makeModel();
    // open moves the nav to the Meetings tab with that meeting, so the key becomes
    // "meetings-detail" from a Home start.
    nav.open(QUuid::createUuid());
    EXPECT_EQ(model->pageKey(), QStringLiteral("meetings-detail"));
    int keyChanges = 0;
    QObject::connect(model.get(), &HubViewModel::pageKeyChanged, model.get(), [&] { ++keyChanges; });
    // The key text is unchanged, so pageKeyChanged must not fire; the signal follows the text, not
    // each nav write.
    nav.open(QUuid::createUuid()); // another meeting: the same page view goes on
    EXPECT_EQ(keyChanges, 0);
    nav.setMeeting(std::nullopt); // back to the list: a fresh page at the top
    EXPECT_EQ(model->pageKey(), QStringLiteral("meetings"));
    EXPECT_EQ(keyChanges, 1);
}

// A sidebar tour as the view sees it: a preview flag and a start with a delay.
class TourDouble : public hub::TourStarter {
    Q_OBJECT
public:
    bool preview() const override { return isPreview; }
    void start(double seconds) override { starts.append(seconds); }

    bool isPreview = false;
    QList<double> starts;
};

// Reports whether a tutorial is running; an active tutorial blocks the tour start.
class OnboardingDouble : public hub::TutorialStatus {
    Q_OBJECT
public:
    bool active() const override { return isActive; }

    bool isActive = false;
};

// starts is true only when the tour is not a preview, not done and no tutorial runs.
struct TourCase {
    const char *label;
    bool preview;
    bool done;
    bool tutorialActive;
    bool starts;
};

class TourStart : public HubViewModelTest, public ::testing::WithParamInterface<TourCase> { };

TEST_P(TourStart, StartsAfterTheDelayUnlessPreviewDoneOrTutorialRunning)
{
    const TourCase &c = GetParam();
    TourDouble tour;
    tour.isPreview = c.preview;
    OnboardingDouble onboarding;
    onboarding.isActive = c.tutorialActive;
    if (c.done)
        Prefs::d().setValue(QStringLiteral("sidebarTourDone"), true);
    auto model = makeModel();
    model->setTour(&tour);
    model->setOnboarding(&onboarding);

    // On the FirstShow row viewShown asks the tour to start once, after 0.8 s; every other row
    // leaves starts empty.
    model->viewShown();

    if (c.starts)
        EXPECT_EQ(tour.starts, QList<double>{0.8});
    else
        EXPECT_TRUE(tour.starts.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, TourStart,
    ::testing::Values(TourCase{"FirstShow", false, false, false, true},
        TourCase{"Preview", true, false, false, false}, TourCase{"AlreadyDone", false, true, false, false},
        TourCase{"TutorialRunning", false, false, true, false}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(HubViewModelTest, NoTourNoStart)
{
    // No setTour call is made, so tour() stays null and viewShown has nothing to start.
    auto model = makeModel();
    model->viewShown(); // must not crash without a tour
    EXPECT_EQ(model->tour(), nullptr);
}

} // namespace

#include "hub_view_model_test.moc"
