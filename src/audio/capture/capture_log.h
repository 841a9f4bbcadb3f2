#pragma once

#include <QLoggingCategory>

// The recorder's and the meeting microphone's log lines ("Parlio : …").
Q_DECLARE_LOGGING_CATEGORY(captureLog)
