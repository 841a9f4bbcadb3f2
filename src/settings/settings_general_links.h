#pragma once

#include <functional>

namespace hub {

// What the general settings reach beyond the settings: the tutorial, the two windows and
// the sidebar tour. Their owners register them at start-up; a link left empty is skipped
// (the step it stands for does not happen), which only a run without those parts sees.
struct GeneralLinks {
    // Starts the first-run tutorial again from its first step.
    std::function<void()> restartTutorial;
    // Closes the settings window when it exists.
    std::function<void()> closeSettingsWindow;
    // Brings the main window to the front.
    std::function<void()> showHubWindow;
    // Starts the tour of the sidebar after the given delay in seconds.
    std::function<void(double)> startTour;

    // The two window links on the hub's own windows; the tutorial and tour links stay
    // empty for their owners to fill.
    static GeneralLinks forHubWindows();

    static const GeneralLinks &current();
    static void install(GeneralLinks links);
};

} // namespace hub
