// The meeting panel's views are made at the panel's first showing, never before: what that
// costs, from a new engine (the module's files read and compiled) to the first frame, and
// again on an engine that already holds them. The processor time is the whole process's: the
// engine compiles part of the files on a thread of its own.
#include "meeting/views/controller_double.h"
#include "software_renderer.h"

#include "look/engine_setup.h"
#include "meeting/views/meeting_panel_ui.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The unfolded recording bar with seven lines: the largest of the panel's views.
void prepare(ControllerDouble &controller, MeetingPanelUI &ui)
{
    controller.phase = QStringLiteral("recording");
    controller.elapsed = 187;
    controller.liveOn = true;
    for (int i = 0; i < 7; ++i)
        controller.liveLines << QVariantMap{{QStringLiteral("t"), 100 + 12 * i},
            {QStringLiteral("who"), i % 2 ? QStringLiteral("Participants") : QStringLiteral("Toi")},
            {QStringLiteral("text"),
                QStringLiteral("Une phrase entendue pendant l'appel, numéro %1.").arg(i)}};
    ui.setExpanded(true);
}

// Makes the root view and draws one frame of it.
void show(QQmlEngine &engine, ControllerDouble &controller, MeetingPanelUI &ui)
{
    QQuickWindow window;
    QQmlComponent component(&engine);
    component.setData(
        "import Parlio.Meeting\nMeetingPanelView {}\n", QUrl(QStringLiteral("qrc:/bench/Panel.qml")));
    std::unique_ptr<QObject> object(component.createWithInitialProperties(
        {{QStringLiteral("controller"), QVariant::fromValue<QObject *>(&controller)},
            {QStringLiteral("ui"), QVariant::fromValue<QObject *>(&ui)}}));
    auto *item = qobject_cast<QQuickItem *>(object.get());
    if (!item)
        return;
    item->setParentItem(window.contentItem());
    window.resize(int(item->implicitWidth()), int(item->implicitHeight()));
    benchmark::DoNotOptimize(window.grabWindow());
}

void firstShowingNewEngine(benchmark::State &state)
{
    useSoftwareRenderer();
    ControllerDouble controller;
    MeetingPanelUI ui;
    prepare(controller, ui);
    for (auto _ : state) {
        QQmlEngine engine;
        look::prepareEngine(engine);
        show(engine, controller, ui);
    }
}
BENCHMARK(firstShowingNewEngine)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

void showingOnAWarmEngine(benchmark::State &state)
{
    useSoftwareRenderer();
    ControllerDouble controller;
    MeetingPanelUI ui;
    prepare(controller, ui);
    QQmlEngine engine;
    look::prepareEngine(engine);
    show(engine, controller, ui);
    for (auto _ : state)
        show(engine, controller, ui);
}
BENCHMARK(showingOnAWarmEngine)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

} // namespace
