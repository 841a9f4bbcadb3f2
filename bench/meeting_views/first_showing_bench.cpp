// The meeting panel's very first showing in a process: from the phase to the panel's first
// frame. Each case runs one iteration, and means what it says only in a process of its
// own (scripts/bench-first-showing.sh runs each in fresh processes): a second case in the
// same process would find the first one's work done.
//
//   offerOnTheSharedEngine/0  as the program meets it: the panel loads its views with the
//                             windows' shared engine, which already holds what the launch made
//                             on it (the pill at rest, measured, shown, drawn and settled;
//                             the main window, also shown at launch, would hold more);
//   offerOnTheSharedEngine/1  the same once the font cache has been dropped, as it is when the
//                             main window closes and the windows' memory settles;
//   recordingBarOnTheSharedEngine  the folded recording bar instead of the offer (notes
//                             started from the status menu);
//   offerOnAnEngineOfItsOwn   a panel on an engine of its own, nothing made before it.
//
// The first frame is the one the window's render loop draws when the window is exposed.
// Everything is made as the program makes it: the software scene graph, Qt Quick Controls'
// plain style, the panel made at launch with nothing of its views loaded, the offer sliding
// in. The processor time is the whole process's: the engine loads the views' files on a
// thread of its own.
#include "software_renderer.h"

#include "app/model/overlay_phase.h"
#include "app/overlay/overlay_panel.h"
#include "hub/owned_window.h"
#include "look/theme.h"
#include "meeting/meeting_controller.h"
#include "meeting/views/meeting_panel.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFont>
#include <QGuiApplication>
#include <QHash>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace {

void prepareAsTheProgram()
{
    useSoftwareRenderer();
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    look::Theme::applyAppearance();
}

void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// Runs the event loop until `done` holds (a few seconds at most).
void runUntil(const std::function<bool()> &done)
{
    const QDeadlineTimer deadline(5000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Counts the frames each window's render loop draws: it starts counting at the window's first
// exposure, before the frame that exposure draws.
class FrameCount : public QObject {
public:
    FrameCount() { qApp->installEventFilter(this); }
    ~FrameCount() override { qApp->removeEventFilter(this); }

    int of(QQuickWindow *window) const { return window ? frames_.value(window) : 0; }
    int all() const
    {
        int sum = 0;
        for (const int frames : frames_)
            sum += frames;
        return sum;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = qobject_cast<QQuickWindow *>(watched);
        if (window && event->type() == QEvent::Expose && !frames_.contains(window)) {
            frames_.insert(window, 0);
            connect(window, &QQuickWindow::frameSwapped, this, [this, window] { ++frames_[window]; });
        }
        return false;
    }

private:
    QHash<QQuickWindow *, int> frames_;
};

// Runs the event loop until no window has drawn a frame for 300 ms (3 s at most): a call
// comes long after the launch, when the pill has stopped easing to its width.
void runUntilStill(const FrameCount &frames)
{
    const QDeadlineTimer deadline(3000);
    QElapsedTimer still;
    still.start();
    int seen = frames.all();
    while (still.elapsed() < 300 && !deadline.hasExpired()) {
        QEventLoop wait;
        QTimer::singleShot(10, &wait, &QEventLoop::quit);
        wait.exec();
        if (frames.all() != seen) {
            seen = frames.all();
            still.restart();
        }
    }
}

// From the phase to the first frame the panel's window draws. Not inlined, so that a profiler
// can count this part alone (callgrind --dump-before and --dump-after on its name).
[[gnu::noinline]] bool showFirst(
    MeetingController &controller, MeetingPanel &panel, const FrameCount &frames, const MeetingPhase &phase)
{
    controller.setPhase(phase);
    runUntil([&panel, &frames] { return frames.of(panel.quickWindow()) > 0; });
    return frames.of(panel.quickWindow()) > 0;
}

// The measure: the phase comes, the panel makes its views and its window and shows them, and
// the window draws its first frame. `panel` was made with nothing of its views loaded.
void showAndDraw(benchmark::State &state, MeetingController &controller, MeetingPanel &panel,
    const FrameCount &frames, const MeetingPhase &phase)
{
    for (auto _ : state) {
        if (!showFirst(controller, panel, frames, phase)) {
            state.SkipWithError("the panel drew no frame");
            break;
        }
    }
    controller.setPhase(MeetingPhase::idle());
    runUntil([&panel] { return !panel.quickWindow() || !panel.quickWindow()->isVisible(); });
}

MeetingPhase anOffer()
{
    return MeetingPhase::prompt(QStringLiteral("Discord"), QString());
}

// The launch's work on the shared engine, then `phase` on the panel.
void showOnTheSharedEngine(benchmark::State &state, const MeetingPhase &phase, bool dropFonts)
{
    prepareAsTheProgram();
    const auto engine = []() -> QQmlEngine & { return hub::windowEngine(); };
    MeetingController controller{MeetingParts{}};
    {
        const FrameCount frames;
        // The launch: the pill at rest (its setting is on by default) and drawn, then the
        // meeting panel, made before call detection starts.
        OverlayPanel pill(engine);
        pill.show(OverlayPhase::idle());
        runUntil([&frames] { return frames.all() > 0; });
        if (frames.all() == 0) {
            state.SkipWithError("the pill drew no frame");
            return;
        }
        runUntilStill(frames);
        if (dropFonts)
            QFont::cleanup();
        MeetingPanel panel(
            MeetingPanel::Parts{&controller, nullptr, nullptr, nullptr, [] { return false; }, engine});
        settle();
        showAndDraw(state, controller, panel, frames, phase);
    }
    // The views go before their engine, and the engine before the application.
    hub::releaseWindowEngine();
}

void offerOnTheSharedEngine(benchmark::State &state)
{
    showOnTheSharedEngine(state, anOffer(), state.range(0) == 1);
}
BENCHMARK(offerOnTheSharedEngine)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Notes started from the status menu: the folded recording bar is the panel's first view.
void recordingBarOnTheSharedEngine(benchmark::State &state)
{
    showOnTheSharedEngine(state, MeetingPhase::recording(), false);
}
BENCHMARK(recordingBarOnTheSharedEngine)
    ->Iterations(1)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void offerOnAnEngineOfItsOwn(benchmark::State &state)
{
    prepareAsTheProgram();
    const FrameCount frames;
    MeetingController controller{MeetingParts{}};
    MeetingPanel panel(MeetingPanel::Parts{&controller, nullptr, nullptr, nullptr, [] { return false; }, {}});
    settle();
    showAndDraw(state, controller, panel, frames, anOffer());
}
BENCHMARK(offerOnAnEngineOfItsOwn)
    ->Iterations(1)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
