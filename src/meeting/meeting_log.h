#pragma once

#include <QLoggingCategory>

// The meeting notes' log lines ("Parlio : …").
Q_DECLARE_LOGGING_CATEGORY(meetingLog)
