#include "checks/screens_reports.h"

#include "checks/demo_data.h"
#include "checks/hub_scene.h"
#include "checks/screen_renderer.h"

#include "store/store.h"

#include <QSizeF>

#include <optional>

namespace checks {

namespace {

using hub::HubTab;
using hub::ReportPeriod;

struct ReportRow {
    const char *name;
    ReportPeriod period;
    int offset;
    QSizeF size;
};

const ReportRow reportRows[] = {
    {"23-rapport-1-semaine", ReportPeriod::Week, 0, {1060, 1060}},
    {"23-rapport-2-jour", ReportPeriod::Day, 0, {1060, 1060}},
    {"23-rapport-3-jour-hier", ReportPeriod::Day, -1, {1060, 1060}},
    {"23-rapport-4-mois", ReportPeriod::Month, 0, {1060, 1060}},
    {"23-rapport-5-mois-dernier", ReportPeriod::Month, -1, {1060, 1060}},
    {"23-rapport-6-annee", ReportPeriod::Year, 0, {1060, 1060}},
    {"23-rapport-7-annee-derniere", ReportPeriod::Year, -1, {1060, 1060}},
    {"23-rapport-8-vide-avant", ReportPeriod::Year, -3, {1060, 760}},
    {"23-rapport-min-1-semaine", ReportPeriod::Week, 0, {900, 1060}},
    {"23-rapport-min-2-jour", ReportPeriod::Day, 0, {900, 1060}},
    {"23-rapport-min-3-mois", ReportPeriod::Month, 0, {900, 1060}},
    {"23-rapport-min-4-annee", ReportPeriod::Year, 0, {900, 1060}},
    {"23-rapport-min-5-fenetre", ReportPeriod::Week, 0, {900, 720}},
};

void shootHome(ScreenRenderer &renderer, const QString &name, Store &store,
    std::optional<ReportPeriod> report, int offset, QSizeF size)
{
    HubScene scene(HubTab::Home);
    scene.nav().setReport(report);
    scene.nav().setReportOffset(offset);
    const ViewRecipe view = scene.view(store);
    scene.nav().setTab(HubTab::Home);
    renderer.shoot(name, view, size);
}

} // namespace

void renderReportScreens(ScreenRenderer &renderer, const DemoData &demo)
{
    // Fifteen months of statistics even when the run's store is a copy of real data.
    const std::unique_ptr<Store> reports = previewStore(demo.recent, *demo.clock);
    countInto(*reports, demo.recent, demo.synthetic);
    for (const ReportRow &row : reportRows)
        shootHome(renderer, QString::fromLatin1(row.name), *reports, row.period, row.offset, row.size);

    const std::unique_ptr<Store> empty = previewStore({}, *demo.clock);
    shootHome(renderer, QStringLiteral("23-rapport-9-vide"), *empty, ReportPeriod::Week, 0, {1060, 760});

    shootHome(renderer, QStringLiteral("24-accueil-rapport"), *reports, std::nullopt, 0, {1060, 1200});
    shootHome(renderer, QStringLiteral("24-accueil-min"), *reports, std::nullopt, 0, {900, 1200});
    shootHome(renderer, QStringLiteral("24-accueil-min-demo"), *demo.store, std::nullopt, 0, {900, 1200});
}

} // namespace checks
