#pragma once

#include <QLoggingCategory>

// The transcription chain's diagnostic lines ("Parlio : …").
Q_DECLARE_LOGGING_CATEGORY(transcriberLog)
