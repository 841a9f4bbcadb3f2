#pragma once

#include "checks/check_table.h"

#include <QString>

#include <QCoro/QCoroTask>

namespace checks {

// --meetingtest <micro> <autres>: the end-of-meeting work on two recordings, as if a
// 60-second "Discord" call had just ended, and the meeting it gives: status, title, summary,
// decisions, actions and transcript. The copies it puts in the meetings folder are removed
// whatever happens; the meetings file is not touched. Always ends with 0.
int runMeetingCheck(CheckStart start);
QCoro::Task<int> meetingCheck(QString micFile, QString othersFile);

} // namespace checks
