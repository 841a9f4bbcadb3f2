/*
 * Supplies the single definition behind the header's audioLog declaration.
 */
#include "audio/audio_log.h"

Q_LOGGING_CATEGORY(audioLog, "parlio.audio")
