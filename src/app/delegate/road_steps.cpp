#include "app/delegate/road_steps.h"

#include "platform/reset_registry.h"

namespace dictation {

namespace {

std::function<void(Step)> &listener()
{
    static std::function<void(Step)> current;
    return current;
}

} // namespace

void listenToSteps(std::function<void(Step)> steps)
{
    listener() = std::move(steps);
    // A listener of a test or benchmark run is forgotten after it.
    platform::resets::record(&listener(), [] { listener() = nullptr; });
}

void markStep(Step step)
{
    if (const std::function<void(Step)> &steps = listener())
        steps(step);
}

} // namespace dictation
