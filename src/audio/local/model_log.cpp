/*
 * Defines the modelLog logging category under the name "parlio.audio".
 */
#include "audio/local/model_log.h"

Q_LOGGING_CATEGORY(modelLog, "parlio.audio")
