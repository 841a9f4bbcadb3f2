#include "checks/screens_tour.h"

#include "checks/demo_data.h"
#include "checks/hub_scene.h"
#include "checks/screen_renderer.h"

#include "account/account.h"
#include "onboarding/tutorial_animated.h"
#include "pages/tour_target.h"
#include "store/store.h"

#include <QSizeF>

namespace checks {

namespace {

struct CardRow {
    const char *name;
    int wordsToday;
    double secondsToday;
    int wordsBefore;
    double secondsBefore;
};

// Words and seconds of a dictation today and of one three days earlier; 0 words: none.
constexpr CardRow cardRows[] = {
    {"22-carte-0-vide", 0, 0, 0, 0},
    {"22-carte-1-en-cours", 334, 120, 1500, 600},
    {"22-carte-2-atteint", 1666, 600, 3000, 700},
    {"22-carte-3-grands-nombres", 12345, 3000, 40000, 1200},
};

Dictation words(const QDateTime &date, int count, double seconds)
{
    Dictation d;
    d.date = date;
    d.text = QStringLiteral("mot ").repeated(count);
    d.seconds = seconds;
    return d;
}

void renderTour(ScreenRenderer &renderer, const DemoData &demo)
{
    // The hub pages' moving scenes draw their frame of time 1.
    Animated::setFrozenAt(1.0);
    const QList<tour::TourTarget> &steps = tour::TourTarget::all();
    for (int i = 0; i < steps.size(); ++i) {
        const tour::TourTarget &step = steps.at(i);
        const QString suffix
            = step.kind == tour::TourTarget::Kind::Tab ? hub::rawValue(step.tab) : QStringLiteral("reglages");
        const std::unique_ptr<HubScene> scene = tourStepScene(i);
        const ViewRecipe view = tourStepView(*scene, demo);
        renderer.shoot(QStringLiteral("21-visite-%1-%2").arg(i + 1).arg(suffix), view, {1060, 760});
        if (i == 0 || step.kind == tour::TourTarget::Kind::Settings)
            renderer.shoot(QStringLiteral("21-visite-min-%1-%2").arg(i + 1).arg(suffix), view, {900, 720});
    }
    Animated::setFrozenAt(std::nullopt);
}

void renderCards(ScreenRenderer &renderer, const DemoData &demo)
{
    const QDateTime earlier = demo.now.addSecs(-259200);
    for (const CardRow &row : cardRows) {
        QList<Dictation> list;
        if (row.wordsToday > 0) {
            list.append(words(demo.now, row.wordsToday, row.secondsToday));
            list.append(words(earlier, row.wordsBefore, row.secondsBefore));
        }
        const std::unique_ptr<Store> store = previewStore(list, *demo.clock);
        const ViewRecipe sidebar{QStringLiteral("Parlio.Hub"), QStringLiteral("Sidebar"),
            {{QStringLiteral("store"), QVariant::fromValue<QObject *>(store.get())},
                {QStringLiteral("tab"), int(hub::HubTab::Home)},
                {QStringLiteral("account"), QVariant::fromValue<QObject *>(&Account::shared())}}};
        // The sidebar at its own width, on the window background that shows on either side.
        renderer.shootCentred(QString::fromLatin1(row.name), sidebar, {236, 760}, {214, 760});
    }
}

} // namespace

std::unique_ptr<HubScene> tourStepScene(int index)
{
    const hub::HubTab shown = tour::TourTarget::all().at(index).tabShown();
    auto scene = std::make_unique<HubScene>(shown, tour::SidebarTour::previewAt(index));
    scene->nav().setTab(shown);
    return scene;
}

ViewRecipe tourStepView(HubScene &scene, const DemoData &demo)
{
    // The meetings step lists the two demonstration meetings, as the meetings page's own
    // screens do.
    return scene.view(*demo.store, demo.meetingStore.get());
}

void renderTourScreens(ScreenRenderer &renderer, const DemoData &demo)
{
    renderTour(renderer, demo);
    renderCards(renderer, demo);
}

} // namespace checks
