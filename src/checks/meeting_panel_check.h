#pragma once

#include "checks/check_table.h"

namespace checks {

// --meetingpaneltest: the meeting panel's real window on the display, handled as a user
// would (clicks and drags on the mascot as mouse events handed to the window, phases
// switched, remembered spots written), one verdict line per expectation, then "TOUT EST BON"
// or the failure count; ends with 0 or 1. Runs on the demo settings store and removes the
// spot it leaves there, so the user's own "meetingSpot" is never touched.
int runMeetingPanelCheck(CheckStart start);
// The check itself, on an application object that has a display; its exit code.
int meetingPanelCheck();

} // namespace checks
