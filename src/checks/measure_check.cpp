#include "checks/console.h"
#include "checks/film_checks.h"
#include "checks/hub_scene.h"
#include "checks/scratch_folder.h"
#include "checks/snapshot_run.h"

#include "hub/types/hub_tab.h"
#include "look/engine_setup.h"
#include "look/theme.h"
#include "meeting/meeting_store.h"
#include "store/prefs.h"
#include "store/store.h"
#include "update/updater.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <memory>

namespace checks {

namespace {

constexpr int runsPerTab = 7;

qint64 millisecondsOf(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1'000'000;
}

// One cold construction of the hub on `tab`: navigation state, tour, view, window, a
// layout and a drawing, then the view released.
void drawHubOnce(QQmlEngine &engine, Store &store, MeetingStore &meetings, hub::HubTab tab)
{
    HubScene scene(tab);
    scene.nav().setTab(tab);
    const ViewRecipe hubView = scene.view(store, &meetings);
    QQuickWindow window;
    window.setFlags(Qt::FramelessWindowHint);
    window.resize(1440, 810);
    QQmlComponent component(&engine);
    component.setData("import Parlio.Hub\nHubView {}\n", QUrl(QStringLiteral("qrc:/parlio-mesure/Hub.qml")));
    std::unique_ptr<QObject> object(component.createWithInitialProperties(hubView.properties));
    if (auto *item = qobject_cast<QQuickItem *>(object.get())) {
        item->setParentItem(window.contentItem());
        item->setSize({1440, 810});
        window.grabWindow();
        item->setParentItem(nullptr);
    }
}

} // namespace

qint64 medianOfSeven(QList<qint64> times)
{
    std::sort(times.begin(), times.end());
    return times.size() > 3 ? times.at(3) : 0;
}

int runMeasure(CheckStart start)
{
    const QString source = args().arguments().at(start.at + 1);
    prepareOffscreenDrawing();
    QApplication app(start.argc, start.argv);
    QApplication::setApplicationName(QStringLiteral("Parlio"));
    QApplication::setOrganizationDomain(QStringLiteral("fr.lunafab.parlio"));

    // Only copies are opened, in a private folder made for the run: the given folder is
    // read, never written, and nothing is ever deleted through a link.
    const std::optional<QString> work = freshScratchFolder(QStringLiteral("Parlio-mesure"));
    if (!work) {
        printLine(QStringLiteral("REFUS : aucun dossier de travail privé pour la mesure"));
        return 1;
    }
    for (const char *name : {"history.json", "stats.json", "meetings.json"}) {
        const QString file = QString::fromLatin1(name);
        QFile::copy(QDir(source).filePath(file), QDir(*work).filePath(file));
    }
    Store::setSupportDir(*work);
    Prefs::useDemoDefaults();
    // The hub's update card reads a manager that never looks for updates during the measure.
    Updater::install(std::make_unique<Updater>(nullptr));
    look::Theme::setFrozen(true);

    QElapsedTimer timer;
    timer.start();
    Store store;
    printLine(QStringLiteral("chargement Store : %1 ms, %2 lignes")
                  .arg(millisecondsOf(timer))
                  .arg(store.items().size()));
    timer.restart();
    MeetingStore &meetings = MeetingStore::shared();
    printLine(QString::fromUtf8("chargement réunions : %1 ms, %2 réunions")
                  .arg(millisecondsOf(timer))
                  .arg(meetings.items().size()));

    QQmlEngine engine;
    look::prepareEngine(engine);
    for (const hub::HubTab tab :
        {hub::HubTab::Home, hub::HubTab::History, hub::HubTab::Notebook, hub::HubTab::Meetings}) {
        QList<qint64> times;
        for (int run = 0; run < runsPerTab; ++run) {
            timer.restart();
            drawHubOnce(engine, store, meetings, tab);
            times.append(millisecondsOf(timer));
        }
        QStringList shown;
        for (const qint64 time : times)
            shown.append(QString::number(time));
        printLine(QString::fromUtf8("%1 : médiane %2 ms (%3)")
                      .arg(hub::title(tab))
                      .arg(medianOfSeven(times))
                      .arg(shown.join(QStringLiteral(", "))));
    }
    Updater::install(nullptr);
    return 0;
}

} // namespace checks
