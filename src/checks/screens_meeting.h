#pragma once

#include "meeting/meeting.h"

#include <QList>

class MeetingController;

namespace checks {

class ScreenRenderer;

// The floating meeting panel in ten states: the offer for a Discord call, eight states of the
// recording bar (folded or unfolded, pointed at or not, held left or right, low or high, with
// live lines, waiting for them, with the live text unavailable or switched off), and the
// report written in parts. Each state is written into `controller` (the run's, which sees no
// call and records nothing) through its phase and preview hooks; it ends as a new one is
// (idle, clock 0, no step, no lines, no issue, live text off).
void renderMeetingPanelScreens(ScreenRenderer &renderer, MeetingController &controller);

// The demonstration live transcript: seven lines of a planning call.
QList<MeetingLine> demoLiveLines();

} // namespace checks
