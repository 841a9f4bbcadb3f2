#pragma once

#include <QLoggingCategory>

// The audio subsystem's one category, "parlio.audio": recording, transcription and the
// on-device model all log here.
Q_DECLARE_LOGGING_CATEGORY(audioLog)
