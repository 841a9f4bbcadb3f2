// The meeting panel's window at work, offscreen: its first offer on a panel that has shown
// nothing yet, one placement (both views measured on the views kept for measuring, the window
// sized and moved), one step of a drag, and the memory the panel holds before its first offer,
// while the offer shows and once the phase is idle.
#include "meeting/meeting_controller.h"
#include "meeting/views/meeting_panel.h"
#include "software_renderer.h"

#include <QCoreApplication>
#include <QFile>
#include <QQuickWindow>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <memory>
#include <unistd.h>

namespace {

void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

double heapMiB()
{
    return double(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

double residentMiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0)
                             : 0;
}

// The first showing as the program meets it: from the offer's phase to the offer's first
// frame on a panel with an engine of its own, its views made, measured and placed, its window
// made and drawn. The panel is made and taken down outside the measure; the processor time is
// the whole process's (the engine compiles part of the files on a thread of its own).
void firstOffer(benchmark::State &state)
{
    useSoftwareRenderer();
    for (auto _ : state) {
        state.PauseTiming();
        auto controller = std::make_unique<MeetingController>(MeetingParts{});
        auto panel = std::make_unique<MeetingPanel>(
            MeetingPanel::Parts{controller.get(), nullptr, nullptr, nullptr, [] { return true; }, {}});
        settle();
        state.ResumeTiming();
        controller->setPhase(MeetingPhase::prompt(QStringLiteral("Discord"), QString()));
        settle();
        if (QQuickWindow *window = panel->quickWindow())
            benchmark::DoNotOptimize(window->grabWindow());
        state.PauseTiming();
        controller->setPhase(MeetingPhase::idle());
        settle();
        panel.reset();
        controller.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(firstOffer)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// Alternates the hover so that each placement measures a size that changed.
void placeRecordingBar(benchmark::State &state)
{
    useSoftwareRenderer();
    MeetingController controller{MeetingParts{}};
    MeetingPanel panel(MeetingPanel::Parts{&controller, nullptr, nullptr, nullptr, [] { return true; }, {}});
    controller.setPhase(MeetingPhase::recording());
    controller.previewElapsed(187);
    settle();
    bool hover = false;
    for (auto _ : state) {
        hover = !hover;
        panel.ui().setHoverNow(hover);
        panel.place();
    }
    controller.setPhase(MeetingPhase::idle());
    settle();
}
BENCHMARK(placeRecordingBar)->Unit(benchmark::kMillisecond);

void dragStep(benchmark::State &state)
{
    useSoftwareRenderer();
    MeetingController controller{MeetingParts{}};
    MeetingPanel panel(MeetingPanel::Parts{&controller, nullptr, nullptr, nullptr, [] { return true; }, {}});
    controller.setPhase(MeetingPhase::recording());
    settle();
    MeetingPanelUI &ui = panel.ui();
    ui.handlePress(QPointF(40, 1000));
    int step = 0;
    for (auto _ : state) {
        ++step;
        ui.handleMove(QPointF(40 + (step % 200) * 3, 1000 - (step % 150) * 2));
    }
    ui.handleRelease();
    controller.setPhase(MeetingPhase::idle());
    settle();
}
BENCHMARK(dragStep)->Unit(benchmark::kMicrosecond);

// Heap in use and resident size at each stage, in MiB; run once.
void memoryByStage(benchmark::State &state)
{
    useSoftwareRenderer();
    for (auto _ : state) {
        MeetingController controller{MeetingParts{}};
        malloc_trim(0);
        const double heapStart = heapMiB();
        const double rssStart = residentMiB();
        MeetingPanel panel(
            MeetingPanel::Parts{&controller, nullptr, nullptr, nullptr, [] { return true; }, {}});
        settle();
        malloc_trim(0);
        state.counters["idle_heap_MiB"] = heapMiB() - heapStart;
        state.counters["idle_rss_MiB"] = residentMiB() - rssStart;
        controller.setPhase(MeetingPhase::prompt(QStringLiteral("Discord"), QString()));
        settle();
        if (QQuickWindow *window = panel.quickWindow())
            benchmark::DoNotOptimize(window->grabWindow());
        malloc_trim(0);
        state.counters["shown_heap_MiB"] = heapMiB() - heapStart;
        state.counters["shown_rss_MiB"] = residentMiB() - rssStart;
        controller.setPhase(MeetingPhase::idle());
        settle();
        malloc_trim(0);
        state.counters["after_idle_heap_MiB"] = heapMiB() - heapStart;
        state.counters["after_idle_rss_MiB"] = residentMiB() - rssStart;
    }
}
BENCHMARK(memoryByStage)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
