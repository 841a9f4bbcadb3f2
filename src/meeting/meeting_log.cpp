/*
 * Defines the meeting logging category that the header declares, for the meeting code's log lines.
 */
#include "meeting/meeting_log.h"

Q_LOGGING_CATEGORY(meetingLog, "parlio.meeting")
