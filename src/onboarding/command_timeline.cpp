/*
 * Computes one frame of the voice-command film from a time and an example, each field from fixed
 * second marks through the shared curves.
 */
#include "onboarding/command_timeline.h"

#include "onboarding/scene_curve.h"

using namespace scene_curve;

CommandSceneState CommandTimeline::at(double t, const CommandExample &example)
{
    CommandSceneState s;
    // Guide steps switch at 2.2 s and 4.3 s: t = 3.0 gives step 2.
    s.step = t < 2.2 ? 1 : t < 4.3 ? 2 : 3;
    // The selection sweeps the copied text, then stays until the pasted text takes over.
    s.selected = t < 7.0 ? whole(eased(ramp(t, 0.6, 1.3)) * characters(example.copied)) : 0;
    s.copyBadge = window(t, 1.35, 1.55, 2.1, 2.3);
    s.voice = window(t, 2.25, 2.5, 4.05, 4.3);
    s.keyDown = t >= 2.3 && t < 4.0;
    s.said = whole(rampFor(t, 2.6, 1.2) * characters(example.said));
    // The sound bars move only while the voice bar shows; at t = 3.0 the phase is 36.
    s.wave = s.voice > 0 ? whole(t * 12) : 0;
    s.panel = window(t, 4.3, 4.6, 7.0, 7.3);
    s.result = whole(rampFor(t, 4.65, 1.3) * characters(example.result));
    s.pasteBadge = window(t, 6.45, 6.65, 7.25, 7.45);
    s.pasted = window(t, 7.0, 7.3, 9.3, 9.6);
    return s;
}
