#pragma once

#include <QString>
#include <QVariantList>

namespace checks {

class MeetingPanelPreview;
class ScreenRenderer;

// The floating meeting panel in ten states: the offer for a Discord call, eight states of the
// recording bar (folded or unfolded, pointed at or not, held left or right, low or high, with
// live lines, waiting for them, with the live text unavailable or switched off), and the
// report written in parts. `controller` ends as a new one is (idle, clock 0, no step, no
// lines, no issue, live text off).
void renderMeetingPanelScreens(ScreenRenderer &renderer, MeetingPanelPreview &controller);

// The demonstration live transcript: seven lines of a planning call, {t, who, text}.
QVariantList demoLiveLines();

} // namespace checks
