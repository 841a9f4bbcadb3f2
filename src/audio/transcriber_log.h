#pragma once

#include "audio/audio_log.h"

// The transcription chain's diagnostic lines ("Parlio : …"), in the audio subsystem's category.
inline const QLoggingCategory &transcriberLog()
{
    return audioLog();
}
