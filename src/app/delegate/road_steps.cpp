#include "app/delegate/road_steps.h"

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
}

void markStep(Step step)
{
    if (const std::function<void(Step)> &steps = listener())
        steps(step);
}

} // namespace dictation
