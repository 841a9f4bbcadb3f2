/*
 * Defines a category named captureLog under the audio subsystem's "parlio.audio" name.
 */
#include "audio/capture/capture_log.h"

Q_LOGGING_CATEGORY(captureLog, "parlio.audio")
