/*
 * Tests the sidebar tour, which walks nine steps through the hub's tabs and then the account row.
 * Each fixture hands a SidebarTour a timer double and a navigation double, and keeps shared
 * handles to their call list and log. Tests can then fire pending starts and read every tab switch
 * and meeting close the tour asked for. Scheduling is covered through start delays, a second
 * request, an on-screen tutorial and demo mode. Stepping, ending with the stored done flag,
 * preview tours that neither store nor schedule, the shared instance and the hub navigation
 * adapter are checked too.
 */
#include "hub/hub_nav.h"
#include "pages/sidebar_tour.h"
#include "pages/tour_hub_navigation.h"
#include "store/defaults.h"
#include "store/prefs.h"

#include "tour_doubles.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using hub::HubTab;
using tour::SidebarTour;
using tour::TourTarget;

namespace {

// The tutorial as the tour sees it: on screen or not, as the test says.
class TutorialDouble : public hub::TutorialStatus {
public:
    // active() just returns onScreen, so a test flips the field to make the tutorial appear or
    // leave as the tour sees it.
    bool active() const override { return onScreen; }
    bool onScreen = false;
};

class SidebarTourTest : public ::testing::Test {
protected:
    SidebarTourTest()
    {
        auto timer = std::make_unique<ManualTourTimer>();
        auto navigation = std::make_unique<RecordingNavigation>();
        // Both shared handles are copied before the unique_ptrs are moved into the tour; after the
        // move the tests reach the doubles only through these handles.
        calls = timer->calls;
        log = navigation->log;
        tour = std::make_unique<SidebarTour>(std::move(timer), std::move(navigation));
    }

    // Stands in for the delay running out: once called, a start the tour scheduled has taken
    // effect, as the tests check through active().
    void fire() { ManualTourTimer::fireAll(*calls); }
    // A missing flag counts as not done; Prefs::d() is the demo suite once demo mode is on, as the
    // demo test shows.
    static bool storedDone() { return Prefs::d().boolean(SidebarTour::doneKey).value_or(false); }

    std::shared_ptr<std::vector<ManualTourTimer::Call>> calls;
    std::shared_ptr<RecordingNavigation::Log> log;
    std::unique_ptr<SidebarTour> tour;
};

// One tour step: its place in TourTarget::all(), its key, the hub tab switched to on that step,
// its title and the start of its text.
struct StepCase {
    int index;
    QString key;
    HubTab shown;
    QString title;
    QString textStart;
};

// Listed in tour order; the last step, "settings", shows HubTab::Home because the account row has
// no tab of its own.
const StepCase kSteps[] = {
    {0, QStringLiteral("home"), HubTab::Home, QStringLiteral("Accueil"), QStringLiteral("Tes chiffres")},
    {1, QStringLiteral("history"), HubTab::History, QStringLiteral("Historique"),
        QStringLiteral("Toutes tes dictées")},
    {2, QStringLiteral("notebook"), HubTab::Notebook, QStringLiteral("Carnet"),
        QStringLiteral("Pas de case")},
    {3, QStringLiteral("meetings"), HubTab::Meetings, QStringLiteral("Réunions"),
        QStringLiteral("Pendant un appel")},
    {4, QStringLiteral("command"), HubTab::Command, QStringLiteral("Commande IA"),
        QStringLiteral("Copie un message, puis dis « traduis")},
    {5, QStringLiteral("snippets"), HubTab::Snippets, QStringLiteral("Snippets"),
        QStringLiteral("Tu dis une courte phrase")},
    {6, QStringLiteral("style"), HubTab::Style, QStringLiteral("Style"),
        QStringLiteral("Le ton selon l'app")},
    {7, QStringLiteral("dictionary"), HubTab::Dictionary, QStringLiteral("Dictionnaire"),
        QStringLiteral("Ajoute prénoms")},
    {8, QStringLiteral("settings"), HubTab::Home, QStringLiteral("Réglages"),
        QStringLiteral("Ta touche de dictée")},
};

TEST(TourTargetTest, StepsFollowTheSidebarThenTheAccountRow)
{
    const QList<TourTarget> &all = TourTarget::all();
    ASSERT_EQ(all.size(), 9);
    for (const StepCase &step : kSteps) {
        SCOPED_TRACE(step.key.toStdString());
        const TourTarget &target = all.at(step.index);
        EXPECT_EQ(target.key(), step.key);
        EXPECT_EQ(target.tabShown(), step.shown);
        EXPECT_EQ(target.title(), step.title);
        EXPECT_TRUE(target.text().startsWith(step.textStart)) << target.text().toStdString();
        // Each key must lead back to the same target through fromKey.
        EXPECT_EQ(TourTarget::fromKey(step.key), target);
    }
    // A "tab:" key works only for real tabs, so "tab:settings" fails, and so do a bare tab name
    // and an empty key.
    EXPECT_EQ(TourTarget::fromKey(QStringLiteral("tab:style")), TourTarget::ofTab(HubTab::Style));
    EXPECT_EQ(TourTarget::fromKey(QStringLiteral("tab:settings")), std::nullopt);
    EXPECT_EQ(TourTarget::fromKey(QStringLiteral("Home")), std::nullopt);
    EXPECT_EQ(TourTarget::fromKey(QString()), std::nullopt);
    EXPECT_EQ(all.at(8).text(), QStringLiteral("Ta touche de dictée, ta langue, la traduction et le reste."));
}

TEST_F(SidebarTourTest, WalksEveryStepSwitchingTheHubThenFinishes)
{
    // start only schedules: exactly one timer call with the 0.7 s delay, and nothing is active
    // until it fires.
    tour->start(0.7);
    ASSERT_EQ(calls->size(), 1u);
    EXPECT_DOUBLE_EQ(calls->front().seconds, 0.7);
    EXPECT_TRUE(tour->scheduled());
    EXPECT_FALSE(tour->active());
    fire();
    EXPECT_TRUE(tour->active());
    EXPECT_FALSE(tour->scheduled());

    QList<HubTab> expectedTabs;
    for (const StepCase &step : kSteps) {
        SCOPED_TRACE(step.index);
        EXPECT_EQ(tour->index(), step.index);
        EXPECT_EQ(tour->targetKey(), step.key);
        EXPECT_EQ(tour->title(), step.title);
        // The counter is one-based: index 0 reads "1 sur 9", index 8 reads "9 sur 9".
        EXPECT_EQ(tour->counter(), QString::number(step.index + 1) + QStringLiteral(" sur 9"));
        const bool last = step.index == 8;
        EXPECT_EQ(tour->lastStep(), last);
        EXPECT_EQ(tour->primaryLabel(), last ? QStringLiteral("Terminer") : QStringLiteral("Suivant"));
        EXPECT_EQ(tour->mood(), last ? QStringLiteral("fier") : QStringLiteral("content"));
        expectedTabs.append(step.shown);
        // Every step appends its tab, so after step k the log holds k+1 tabs.
        EXPECT_EQ(log->tabs, expectedTabs);
        EXPECT_FALSE(storedDone());
        // On the last step this is "Terminer" and ends the tour instead of moving on.
        tour->next();
    }
    // "Terminer" ends: flag stored, hidden, back home; the index stays where it was.
    EXPECT_FALSE(tour->active());
    EXPECT_TRUE(storedDone());
    EXPECT_EQ(log->tabs.last(), HubTab::Home);
    // 10 tabs: one per step plus the switch back to Home at the end.
    EXPECT_EQ(log->tabs.size(), 10);
    EXPECT_EQ(tour->index(), 8);
    // 9 closes means one per step and none from ending.
    EXPECT_EQ(log->meetingsClosed, 9);
}

TEST_F(SidebarTourTest, PassStoresTheFlagAndReturnsHome)
{
    tour->start(0.35);
    fire();
    tour->next();
    tour->next();
    // Two next() calls from index 0 reach index 2, the notebook step.
    ASSERT_EQ(log->tabs.last(), HubTab::Notebook);
    QSignalSpy activeSpy(tour.get(), &SidebarTour::activeChanged);
    tour->end();
    EXPECT_FALSE(tour->active());
    // Ending emits activeChanged exactly once.
    EXPECT_EQ(activeSpy.count(), 1);
    EXPECT_TRUE(storedDone());
    EXPECT_EQ(log->tabs.last(), HubTab::Home);
    // Ending only chooses the tab: the meeting was closed by the steps, not by the end.
    EXPECT_EQ(log->meetingsClosed, 3);
    // The hub no longer starts it by itself.
    tour->hubAppeared();
    // With the done flag stored, hubAppeared schedules nothing.
    EXPECT_TRUE(calls->empty());
}

TEST_F(SidebarTourTest, SecondRequestWhileScheduledIsIgnored)
{
    tour->start(0.7); // the tutorial closes with the tour
    // Ignored while a start is pending, so the delay stays 0.7 and not 0.8.
    tour->start(0.8); // the hub view then comes on screen
    ASSERT_EQ(calls->size(), 1u);
    EXPECT_DOUBLE_EQ(calls->front().seconds, 0.7);
    fire();
    EXPECT_TRUE(tour->active());
    EXPECT_EQ(tour->index(), 0);
}

// When the timer fires while the tutorial is on screen, the tour neither shows nor stays
// scheduled, and no tab is switched.
TEST_F(SidebarTourTest, StartDueWhileTheTutorialIsOnScreenShowsNothing)
{
    TutorialDouble tutorial;
    tutorial.onScreen = true;
    tour->setTutorial(&tutorial);
    tour->start(0.7);
    fire();
    EXPECT_FALSE(tour->active());
    EXPECT_FALSE(tour->scheduled());
    EXPECT_TRUE(log->tabs.isEmpty());
    // The next request schedules again.
    tutorial.onScreen = false;
    tour->start(0.35);
    ASSERT_EQ(calls->size(), 1u);
    fire();
    EXPECT_TRUE(tour->active());
}

TEST_F(SidebarTourTest, RequestWhileShowingRestartsAtTheFirstStepAfterItsDelay)
{
    tour->start(0.8);
    fire();
    tour->next();
    tour->next();
    // A start while showing schedules a restart; the current step stays until the timer fires,
    // then the index returns to 0 and the hub goes to Home.
    tour->start(0.35);
    EXPECT_TRUE(tour->scheduled());
    EXPECT_EQ(tour->index(), 2); // still on screen until the delay is over
    fire();
    EXPECT_EQ(tour->index(), 0);
    EXPECT_TRUE(tour->active());
    EXPECT_EQ(log->tabs.last(), HubTab::Home);
}

TEST_F(SidebarTourTest, SettingsButtonRunsTheTourAgainWhenAlreadyDone)
{
    // The flag is already set: hubAppeared does nothing, yet an explicit start still runs, and
    // ending leaves the flag true.
    Prefs::d().setValue(SidebarTour::doneKey, true);
    tour->hubAppeared();
    EXPECT_TRUE(calls->empty());
    tour->start(0.35);
    fire();
    EXPECT_TRUE(tour->active());
    tour->end();
    EXPECT_TRUE(storedDone());
}

TEST_F(SidebarTourTest, HubAppearingStartsOnlyWhenNotDoneAndNoTutorial)
{
    // Held in a unique_ptr so it can be destroyed mid-test; after that, hubAppeared schedules with
    // the hub's own 0.8 s delay.
    auto tutorial = std::make_unique<TutorialDouble>();
    tutorial->onScreen = true;
    tour->setTutorial(tutorial.get());
    tour->hubAppeared();
    EXPECT_TRUE(calls->empty());
    // A tutorial that went no longer holds the tour back.
    tutorial.reset();
    tour->hubAppeared();
    ASSERT_EQ(calls->size(), 1u);
    EXPECT_DOUBLE_EQ(calls->front().seconds, 0.8);
}

TEST_F(SidebarTourTest, DemoModeIgnoresEveryStart)
{
    // In demo mode neither start nor hubAppeared schedules anything.
    Prefs::useDemoDefaults();
    tour->start(0.35);
    tour->hubAppeared();
    EXPECT_TRUE(calls->empty());
    EXPECT_FALSE(tour->scheduled());
}

TEST_F(SidebarTourTest, DoneFlagGoesToTheDemoSuiteInDemoMode)
{
    // Started in normal mode and switched to demo before ending: the flag lands in the demo suite
    // and the standard suite gets no key, so the store is chosen when the tour ends.
    tour->start(0.1);
    fire();
    Prefs::useDemoDefaults();
    tour->end();
    EXPECT_TRUE(Prefs::d().boolean(SidebarTour::doneKey).value_or(false));
    EXPECT_FALSE(Prefs::standard().boolean(SidebarTour::doneKey).has_value());
}

TEST_F(SidebarTourTest, DestroyedTourDropsItsPendingStart)
{
    // The pending call outlives the tour; firing it must not reach the destroyed tour or switch
    // any tab.
    tour->start(0.7);
    tour.reset();
    fire(); // must not touch the destroyed tour
    EXPECT_TRUE(log->tabs.isEmpty());
}

TEST(SidebarTourPreviewTest, PreviewShowsItsStepAndNeverStoresOrStarts)
{
    // A preview is active at its step from the start; start and hubAppeared never schedule, next
    // advances, end does not hide it, and no done flag is written.
    auto preview = SidebarTour::previewAt(3);
    EXPECT_TRUE(preview->preview());
    EXPECT_TRUE(preview->active());
    EXPECT_FALSE(preview->scheduled());
    EXPECT_EQ(preview->targetKey(), QStringLiteral("meetings"));
    preview->start(0);
    EXPECT_FALSE(preview->scheduled());
    preview->hubAppeared();
    EXPECT_FALSE(preview->scheduled());
    preview->next();
    EXPECT_EQ(preview->index(), 4);
    preview->end();
    EXPECT_TRUE(preview->active());
    for (int i = 0; i < 10; ++i)
        preview->next();
    // Ten next() calls from index 4 stop at 8 instead of finishing.
    EXPECT_EQ(preview->index(), 8);
    EXPECT_TRUE(preview->active());
    EXPECT_FALSE(Prefs::d().contains(SidebarTour::doneKey));
}

TEST(SidebarTourPreviewTest, InactivePreviewStaysIdle)
{
    // An inactive preview stays inactive whatever start or hubAppeared asks.
    auto preview = SidebarTour::inactivePreview();
    EXPECT_TRUE(preview->preview());
    EXPECT_FALSE(preview->active());
    preview->start(0);
    preview->hubAppeared();
    EXPECT_FALSE(preview->active());
    EXPECT_FALSE(preview->scheduled());
    // A step index out of range is kept within the steps.
    EXPECT_EQ(SidebarTour::previewAt(42)->index(), 8);
    // -1 is raised to the first step, 0.
    EXPECT_EQ(SidebarTour::previewAt(-1)->index(), 0);
}

TEST(SidebarTourSharedTest, SharedTourIsOneInstanceAndCanBeReplaced)
{
    SidebarTour &first = SidebarTour::shared();
    // Two calls give the same object; installShared then swaps in the given tour, and shared
    // returns that exact pointer.
    EXPECT_EQ(&first, &SidebarTour::shared());
    EXPECT_FALSE(first.preview());
    auto own = SidebarTour::previewAt(2);
    SidebarTour *raw = own.get();
    SidebarTour::installShared(std::move(own));
    EXPECT_EQ(&SidebarTour::shared(), raw);
}

TEST(HubTourNavigationTest, WritesTheHubsSharedNavigationDirectly)
{
    // A tab, an open meeting and a week report are set on the shared HubNav so that each adapter
    // call can be seen to change only its own field.
    hub::HubNav &nav = hub::HubNav::shared();
    nav.setTab(HubTab::Meetings);
    const QUuid meeting = QUuid::createUuid();
    nav.setMeeting(meeting);
    nav.setReport(hub::ReportPeriod::Week);
    const auto navigation = tour::hubNavigation();
    navigation->closeMeeting();
    EXPECT_EQ(nav.meeting(), std::nullopt);
    EXPECT_EQ(nav.tab(), HubTab::Meetings);
    navigation->selectTab(HubTab::Style);
    EXPECT_EQ(nav.tab(), HubTab::Style);
    // An open report stays open.
    EXPECT_EQ(nav.report(), hub::ReportPeriod::Week);
}

} // namespace
