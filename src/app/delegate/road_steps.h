#pragma once

#include <functional>

// Where a dictation's time goes after the key's release. The road marks the end of each
// step; the latency benchmark listens, the program does not, so a mark costs one test of an
// empty function. Main thread.
namespace dictation {

enum class Step {
    released, // keyUp() was called
    stopped, // the recorder stopped (its file is complete)
    transcribed, // the raw text is here (pieces joined, or the whole file transcribed)
    polished, // clean-up and translation are done
    pasted, // the paste (or the clipboard write) was made
};

// Replaces the listener; an empty function stops listening.
void listenToSteps(std::function<void(Step)> listener);
void markStep(Step step);

} // namespace dictation
