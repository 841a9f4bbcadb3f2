// The hub driven by the keyboard alone: from the sidebar, Tab walks the tab rows, then the shown
// page's controls in reading order and round again (Shift+Tab the other way), the control it is
// on showing its focus ring and scrolled into sight; Space or Return acts on it as a click does.
#include "account/views/trust_poll.h"
#include "hub/hub_nav.h"
#include "look/local.h"
#include "look/theme.h"
#include "meeting/meeting_store.h"
#include "platform/accessibility_bus.h"
#include "store/defaults.h"
#include "store/prefs.h"
#include "store/store.h"

#include "fakes/fake_accessibility_bus.h"
#include "hub_by_tab.h"
#include "support/views/item_search.h"
#include "support/views/view_loader.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>

using hub::HubNav;
using hub::HubTab;
using test_support::named;

namespace {

using hub_keyboard::HubByTab;
using hub_keyboard::hubPage;
using hub_keyboard::sidebarStops;
using hub_keyboard::tabStopName;

// One case per hub page: how the hub gets there, the Tab stops expected after the sidebar's, and
// which stop a key is sent to and how its effect is seen. A name appears once for each control
// that carries it, so home's two copyButton entries mean Tab meets two such buttons.
struct HubPageStops {
    const char *page;
    // Puts the hub where the case starts, before the view is made.
    std::function<void(HubByTab &)> arrive;
    // The page's stops after the sidebar's, in reading order.
    QStringList stops;
    // The stop acted on, the key, and whether the key did what a click does.
    const char *actOn;
    Qt::Key key;
    // Polled by QTest::qWaitFor until it returns true or the wait ends, so it may read state that
    // changes only after the key event has been handled.
    std::function<bool(QQuickItem *view)> acted;
};

// Gives gtest the page's name for each case, so a failing run names its page rather than printing
// the struct's bytes.
void PrintTo(const HubPageStops &stops, std::ostream *os)
{
    *os << stops.page;
}

// HubByTab supplies load, views, tabRound, tabTo, focused and meetingId; the parameter picks one
// page's case.
class HubByTabOnEachPage : public HubByTab, public ::testing::WithParamInterface<HubPageStops> { };

TEST_P(HubByTabOnEachPage, TabWalksTheSidebarThenThePageInReadingOrderAndTheKeysAct)
{
    const HubPageStops &c = GetParam();
    // arrive runs before load, so the view is built already showing the page under test.
    c.arrive(*this);
    QQuickItem *view = load();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(views.activate());
    views.settle();
    const QStringList expected = sidebarStops + c.stops;

    // Each whole round is joined into one string with spaces, so a mismatch prints both orders in
    // full rather than the first differing stop alone.
    EXPECT_EQ(tabRound(view, false).join(u' ').toStdString(), expected.join(u' ').toStdString());
    // The forward round must end back on the sidebar's first stop; the backward round below starts
    // from there, so without this its order would be meaningless.
    ASSERT_EQ(tabStopName(focused()), sidebarStops.first());
    // Shift+Tab from the first stop goes to the last, walks back and ends on the first again: for
    // an expected order a b c, back is c b a.
    QStringList back = expected.mid(1);
    std::reverse(back.begin(), back.end());
    back.append(expected.first());
    EXPECT_EQ(tabRound(view, true).join(u' ').toStdString(), back.join(u' ').toStdString());

    // Asserted, since a key sent to the wrong control would check nothing.
    ASSERT_TRUE(tabTo(QString::fromUtf8(c.actOn))) << c.actOn;
    views.keyClick(c.key);
    views.settle();
    // Waited for rather than checked at once, because the effect can land after settle returns.
    EXPECT_TRUE(QTest::qWaitFor([&] { return c.acted(view); })) << c.actOn;
    EXPECT_TRUE(views.warnings().isEmpty()) << views.warningText();
}

// For pages reached by choosing a tab alone; the fixture argument goes unused.
std::function<void(HubByTab &)> arriveOnTab(HubTab tab)
{
    return [tab](HubByTab &) { HubNav::shared().setTab(tab); };
}

// Gives an empty name when no page is found, so comparisons fail instead of dereferencing null.
QString hubPageName(QQuickItem *view)
{
    QQuickItem *shown = hubPage(view);
    return shown ? shown->objectName() : QString();
}

INSTANTIATE_TEST_SUITE_P(Pages, HubByTabOnEachPage,
    ::testing::Values(
        HubPageStops{"home", arriveOnTab(HubTab::Home),
            {QStringLiteral("weekHeading/link"), QStringLiteral("recentHeading/link"),
                QStringLiteral("copyButton"), QStringLiteral("copyButton")},
            "recentHeading/link", Qt::Key_Return,
            [](QQuickItem *view) { return hubPageName(view) == QStringLiteral("historyPage"); }},
        HubPageStops{"report", [](HubByTab &) { HubNav::shared().setReport(hub::ReportPeriod::Week); },
            {QStringLiteral("back"), QStringLiteral("periods/Jour"), QStringLiteral("periods/Semaine"),
                QStringLiteral("periods/Mois"), QStringLiteral("periods/Année")},
            "periods/Mois", Qt::Key_Space,
            [](QQuickItem *) { return HubNav::shared().report() == hub::ReportPeriod::Month; }},
        HubPageStops{"history", arriveOnTab(HubTab::History),
            {QStringLiteral("searchInput"), QStringLiteral("copyButton"), QStringLiteral("deleteButton"),
                QStringLiteral("copyButton"), QStringLiteral("deleteButton")},
            "deleteButton", Qt::Key_Space, [](QQuickItem *) { return Store::shared().items().size() == 1; }},
        HubPageStops{"notebook", arriveOnTab(HubTab::Notebook),
            {QStringLiteral("copyButton"), QStringLiteral("deleteButton")}, "deleteButton", Qt::Key_Return,
            [](QQuickItem *view) {
                // Return on the notebook's only deleteButton passes once emptyNotebook is visible.
                return named(hubPage(view), QStringLiteral("emptyNotebook"))->isVisible();
            }},
        HubPageStops{"meetings", arriveOnTab(HubTab::Meetings),
            {QStringLiteral("startButton"), QStringLiteral("meetingCard")}, "meetingCard", Qt::Key_Return,
            [](QQuickItem *view) { return named(view, QStringLiteral("meetingDetail")) != nullptr; }},
        HubPageStops{"meeting detail", [](HubByTab &t) { HubNav::shared().open(t.meetingId); },
            {QStringLiteral("backLink"), QStringLiteral("copyButton"), QStringLiteral("exportButton"),
                QStringLiteral("deleteButton"), QStringLiteral("detailTabs/Transcription"),
                QStringLiteral("detailTabs/Compte rendu"), QStringLiteral("searchInput")},
            "detailTabs/Compte rendu", Qt::Key_Space,
            [](QQuickItem *view) {
                // Space on the Compte rendu tab passes once exactly two actionRow items are shown.
                return test_support::allShownNamed(view, QStringLiteral("actionRow")).size() == 2;
            }},
        HubPageStops{"command", arriveOnTab(HubTab::Command),
            {QStringLiteral("examples/Traduire"), QStringLiteral("examples/Résumer"),
                QStringLiteral("examples/Corriger"), QStringLiteral("examples/Raccourcir"),
                QStringLiteral("examples/Répondre")},
            "examples/Répondre", Qt::Key_Return,
            [](QQuickItem *view) {
                // The chosen example is held by the page's look::Local named pick; a missing pick
                // counts as not acted.
                auto *pick = hubPage(view)->findChild<look::Local *>(QStringLiteral("pick"));
                return pick && pick->value().toString() == QStringLiteral("reply");
            }},
        HubPageStops{"snippets", arriveOnTab(HubTab::Snippets),
            {QStringLiteral("takeIdea"), QStringLiteral("takeIdea"), QStringLiteral("takeIdea"),
                QStringLiteral("takeIdea")},
            "takeIdea", Qt::Key_Return,
            [](QQuickItem *view) {
                // Return on a takeIdea button passes once the page's editor has a non-empty
                // trigger.
                return !hubPage(view)
                            ->property("editor")
                            .value<QObject *>()
                            ->property("trigger")
                            .toString()
                            .isEmpty();
            }},
        HubPageStops{"style", arriveOnTab(HubTab::Style),
            {QStringLiteral("tonePicker/Décontracté"), QStringLiteral("tonePicker/Naturel"),
                QStringLiteral("tonePicker/Soigné"), QStringLiteral("tonePicker/Décontracté"),
                QStringLiteral("tonePicker/Naturel"), QStringLiteral("tonePicker/Soigné"),
                QStringLiteral("tonePicker/Décontracté"), QStringLiteral("tonePicker/Naturel"),
                QStringLiteral("tonePicker/Soigné")},
            "tonePicker/Soigné", Qt::Key_Space,
            [](QQuickItem *view) {
                // The first row's, the personal messages'.
                const QVariantList rows
                    = hubPage(view)->property("choices").value<QObject *>()->property("rows").toList();
                // Three tonePicker rows of three tones each; Space on Soigné passes once row 0's
                // tone reads formal.
                return rows.value(0).toMap().value(QStringLiteral("tone")).toString()
                    == QStringLiteral("formal");
            }},
        HubPageStops{"dictionary", arriveOnTab(HubTab::Dictionary),
            {QStringLiteral("wordInput"), QStringLiteral("addButton"), QStringLiteral("chip/Nimbo"),
                QStringLiteral("chip/Lustrin"), QStringLiteral("chip/Parlio")},
            "chip/Lustrin", Qt::Key_Space,
            [](QQuickItem *view) {
                // The word goes, and the keyboard goes on to the chip in its place.
                return test_support::allShownNamed(hubPage(view), QStringLiteral("chip")).size() == 2
                    && tabStopName(view->window()->activeFocusItem()) == QStringLiteral("chip/Parlio");
            }},
        HubPageStops{"trust",
            [](HubByTab &) {
                // Onboarding is marked done and a FakeAccessibilityBus built with false replaces
                // the one hub_test_setup installed, before the view is made; Return on laterButton
                // must lead to homePage.
                Prefs::standard().setValue(QStringLiteral("onboardingDone"), true);
                platform::AccessibilityBus::install(std::make_unique<fakes::FakeAccessibilityBus>(false));
            },
            {QStringLiteral("openSettingsButton"), QStringLiteral("laterButton")}, "laterButton",
            Qt::Key_Return,
            [](QQuickItem *view) { return hubPageName(view) == QStringLiteral("homePage"); }}));

// Space and Return on a row of the sidebar choose its tab, as a click does.
TEST_F(HubByTab, SpaceOrReturnOnASidebarRowShowsItsPage)
{
    QQuickItem *view = load();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(views.activate());
    // The sidebar's own rows are Tab stops named sidebarRow-<raw value>.
    ASSERT_TRUE(tabTo(QStringLiteral("sidebarRow-style")));
    views.keyClick(Qt::Key_Return);
    EXPECT_EQ(HubNav::shared().tab(), HubTab::Style);
    EXPECT_EQ(hubPageName(view), QStringLiteral("stylePage"));
    // Focus stayed on the style row after Return, so one Tab reaches the next row, dictionary.
    views.keyClick(Qt::Key_Tab);
    views.keyClick(Qt::Key_Space);
    EXPECT_EQ(HubNav::shared().tab(), HubTab::Dictionary);
    EXPECT_EQ(hubPageName(view), QStringLiteral("dictionaryPage"));
    // Space changes the page yet leaves the keyboard on the row it chose.
    EXPECT_EQ(tabStopName(focused()), QStringLiteral("sidebarRow-dictionary"));
}

} // namespace
