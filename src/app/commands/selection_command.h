#pragma once

#include "app/selection/selection.h"
#include "platform/running_app.h"

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class ChainFailure;
class LocalWhisper;
class OverlayPanel;
class TransformPanel;

namespace platform {
class Clock;
}

// What a command on a selection needs of the application delegate, which owns it all.
struct SelectionCommandContext {
    OverlayPanel *overlay = nullptr; // the pill; required
    TransformPanel *results = nullptr; // the result panel; required
    std::function<void(bool)> setBusy; // the delegate's busy flag
    std::function<QString()> recording; // the take's file (the recorder's file)
    // The application that was in front when the dictation started.
    std::function<std::optional<platform::RunningApp>()> targetApp;
    LocalWhisper *local = nullptr; // the on-device model; none counts as not ready
    const platform::Clock *clock = nullptr; // dates of history entries; the system's when null
    std::function<void()> playDone; // the "done" sound; Sounds' own when empty
    std::function<void()> finished; // told when a run has ended on any path (optional)
};

// The end of a dictation made over a selection: what the user said is transcribed; a
// command about the selection ("traduis en anglais") is applied to the selected text and
// replaces it when it still can (editable, unchanged, same window), else goes to the
// clipboard and the result panel; anything else is an ordinary dictation whose cleaned text
// replaces the selection. Each run enters the history and ends as a pill phase. Main thread.
class SelectionCommand : public QObject {
    Q_OBJECT

public:
    explicit SelectionCommand(SelectionCommandContext context, QObject *parent = nullptr);

    // Sets busy, shows the pill thinking and returns; the work goes on in a task on the
    // main thread that clears busy when it ends.
    void runTransform(const Selection &selection, double duration);

private:
    // The values fixed when a run starts. The task works on its own copy of them (the
    // context included), so it never reaches back into this object.
    struct Run;
    static QCoro::Task<> work(Run run);
    static QCoro::Task<> ordinary(Run run, QString instruction);
    static QCoro::Task<> command(Run run, QString instruction);
    static void fail(const Run &run, const ChainFailure &failure);
    static void end(const Run &run);

    SelectionCommandContext context_;
};
