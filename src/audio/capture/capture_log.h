#pragma once

#include "audio/audio_log.h"

// The recorder's and the meeting microphone's log lines ("Parlio : …"), in the audio
// subsystem's category.
inline const QLoggingCategory &captureLog()
{
    return audioLog();
}
