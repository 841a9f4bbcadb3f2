#pragma once

#include "checks/screen_renderer.h"
#include "meeting/meeting.h"
#include "meeting/meeting_phase.h"

#include <QList>

class MeetingController;
class MeetingPanelUI;

namespace checks {

// The floating meeting panel in eleven states: the offer for a Discord call, eight states of
// the recording bar (folded or unfolded, pointed at or not, held left or right, low or high,
// with live lines, waiting for them, with the live text unavailable or switched off), the
// report written in parts, and the end card with the longest failure reason. Each state is
// written into `controller` (the run's, which sees no call and records nothing) through its
// phase and preview hooks; it ends as a new one is (idle, clock 0, no step, no lines, no
// issue, live text off).
void renderMeetingPanelScreens(ScreenRenderer &renderer, MeetingController &controller);

// The demonstration live transcript: seven lines of a planning call with a colleague.
QList<MeetingLine> demoLiveLines();

// The offer of a detected Discord call that the first screen shows.
MeetingPhase demoCallOffer();

// The meeting panel on `controller` and `ui`, as its screens draw it.
ViewRecipe meetingPanelView(MeetingController &controller, MeetingPanelUI &ui);

// The longest reason the end of a meeting gives when it fails, as its end card shows it.
QString longestMeetingFailure();

} // namespace checks
