/*
 * Defines the transcriberLog logging category, named "parlio.audio".
 */
#include "audio/transcriber_log.h"

Q_LOGGING_CATEGORY(transcriberLog, "parlio.audio")
