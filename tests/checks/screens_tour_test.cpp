// The tour's screens: the meetings step shows the hub's meetings page with the two
// demonstration meetings the run keeps, as the meetings page's own screens do.
#include "checks/command_line.h"
#include "checks/demo_data.h"
#include "checks/screens_tour.h"

#include "look/theme.h"
#include "pages/tour_target.h"
#include "store/prefs.h"

#include "support/printers.h"
#include "support/views/item_search.h"
#include "support/views/view_loader.h"

#include <QQuickItem>

#include <gtest/gtest.h>

namespace {

TEST(TourScreens, TheMeetingsStepListsTheDemonstrationMeetings)
{
    Prefs::useDemoDefaults();
    look::Theme::setFrozen(true);
    const QDateTime now = QDateTime::fromString(QStringLiteral("2026-09-27T19:00:00+02:00"), Qt::ISODate);
    const checks::DemoData demo
        = checks::buildDemoData(now, checks::CommandLine({QStringLiteral("parlio")}), QString());
    ASSERT_EQ(demo.meetings.size(), 2);

    const int step = int(tour::TourTarget::all().indexOf(tour::TourTarget::ofTab(hub::HubTab::Meetings)));
    const std::unique_ptr<checks::HubScene> scene = checks::tourStepScene(step);
    const checks::ViewRecipe recipe = checks::tourStepView(*scene, demo);
    test_support::ViewLoader views;
    QQuickItem *hub
        = views.loadQml("import " + recipe.module.toUtf8() + "\n" + recipe.type.toUtf8() + " {}\n",
            recipe.properties, {1060, 760});
    ASSERT_NE(hub, nullptr) << views.warningText();
    auto *page = hub->property("page").value<QQuickItem *>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->objectName(), QStringLiteral("meetingsPage"));
    for (const Meeting &meeting : demo.meetings)
        EXPECT_TRUE(test_support::showsText(page, meeting.displayTitle()))
            << meeting.displayTitle().toStdString();
    EXPECT_FALSE(test_support::showsText(page, QStringLiteral("Aucune réunion pour l'instant.")));
    look::Theme::setFrozen(false);
}

} // namespace
