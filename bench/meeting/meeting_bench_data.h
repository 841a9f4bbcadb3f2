#pragma once

#include "meeting/meeting.h"

#include <QList>

namespace meeting_bench {

// A two-hour meeting: about 2,400 lines, the speakers taking turns every few seconds, with
// some of the other side's words heard again on the user's side.
QList<MeetingLine> twoHourLines(int count = 2400);
// A meeting holding those lines and a written summary.
Meeting twoHourMeeting(int number);

} // namespace meeting_bench
