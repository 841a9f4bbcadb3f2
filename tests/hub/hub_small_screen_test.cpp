// The hub in the window a small screen leaves it (800 × 570: an 800 × 600 screen under a title
// bar): on every page, each control Tab reaches lies whole within the window's width, since the
// page scrolls only up and down.
#include "hub/hub_nav.h"

#include "hub_by_tab.h"

#include <QQuickItem>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

using hub::HubNav;
using hub::HubTab;
using hub_keyboard::HubByTab;
using hub_keyboard::tabStopName;

// One case per page: a label for gtest and the step that shows the page before the view is made.
struct SmallScreenPage {
    const char *page;
    std::function<void(HubByTab &)> arrive;
};

void PrintTo(const SmallScreenPage &c, std::ostream *os)
{
    *os << c.page;
}

class HubFitsSmallScreenPages : public HubByTab, public ::testing::WithParamInterface<SmallScreenPage> { };

TEST_P(HubFitsSmallScreenPages, EveryControlWithinTheWindowsWidth)
{
    const SmallScreenPage &c = GetParam();
    c.arrive(*this);
    // 800 × 570 is the window under test, the whole case resting on this width.
    const QSize window(800, 570);
    QQuickItem *view = load(window);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(views.activate());
    views.settle();
    int pageStops = 0;
    // Calls back with every stop of one forward Tab round, sidebar included.
    views.tabRound(false, [&](QQuickItem *item) {
        // The item's own box mapped to scene coordinates; a stop at x 700 and 120 wide ends at 820
        // and fails against 800.
        const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        EXPECT_TRUE(box.left() >= 0 && box.right() <= window.width())
            << tabStopName(item).toStdString() << " from " << box.left() << " to " << box.right();
        // Only page stops are counted, so a page whose controls Tab never reaches fails below
        // rather than passing on the sidebar's stops alone.
        if (!hub_keyboard::sidebarStops.contains(tabStopName(item)))
            ++pageStops;
    });
    EXPECT_GT(pageStops, 0) << "Tab met no control of the page";
    EXPECT_TRUE(views.warnings().isEmpty()) << views.warningText();
}

std::function<void(HubByTab &)> smallScreenOnTab(HubTab tab)
{
    return [tab](HubByTab &) { HubNav::shared().setTab(tab); };
}

// Each page is reached as in the keyboard test, by tab, setReport or open(meetingId).
INSTANTIATE_TEST_SUITE_P(Pages, HubFitsSmallScreenPages,
    ::testing::Values(SmallScreenPage{"home", smallScreenOnTab(HubTab::Home)},
        SmallScreenPage{"report", [](HubByTab &) { HubNav::shared().setReport(hub::ReportPeriod::Week); }},
        SmallScreenPage{"history", smallScreenOnTab(HubTab::History)},
        SmallScreenPage{"notebook", smallScreenOnTab(HubTab::Notebook)},
        SmallScreenPage{"meetings", smallScreenOnTab(HubTab::Meetings)},
        SmallScreenPage{"meeting detail", [](HubByTab &t) { HubNav::shared().open(t.meetingId); }},
        SmallScreenPage{"command", smallScreenOnTab(HubTab::Command)},
        SmallScreenPage{"snippets", smallScreenOnTab(HubTab::Snippets)},
        SmallScreenPage{"style", smallScreenOnTab(HubTab::Style)},
        SmallScreenPage{"dictionary", smallScreenOnTab(HubTab::Dictionary)}));

} // namespace
