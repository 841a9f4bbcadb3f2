#pragma once

#include "onboarding/command_example.h"
#include "onboarding/command_scene_state.h"

// The voice-command film as a pure function of its time: the same time and example always
// give the same frame, so the page's loop, a still frame and a frame-by-frame renderer all
// draw from here. One pass lasts 9.6 s; the loop that plays it wraps the time itself.
namespace CommandTimeline {

// The frame at `t` seconds from the start of the pass (finite, 0 or more).
CommandSceneState at(double t, const CommandExample &example);

} // namespace CommandTimeline

namespace CommandTimeline {
// The same frame, arguments in the order the settings' starting values name them.
inline CommandSceneState at(const CommandExample &example, double t)
{
    return at(t, example);
}
} // namespace CommandTimeline
