#pragma once

#include <QLoggingCategory>

// The app subsystem's one category, "parlio.app": the delegate, the paste and the names read
// from the screen all log here.
Q_DECLARE_LOGGING_CATEGORY(appLog)
