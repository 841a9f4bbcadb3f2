#pragma once

#include "audio/audio_log.h"

// The on-device model's lines, in the audio subsystem's category.
inline const QLoggingCategory &modelLog()
{
    return audioLog();
}
