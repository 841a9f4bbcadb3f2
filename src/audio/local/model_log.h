#pragma once

#include <QLoggingCategory>

// The on-device model's lines, in the audio subsystem's category.
Q_DECLARE_LOGGING_CATEGORY(modelLog)
