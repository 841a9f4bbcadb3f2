/*
 * Defines the "parlio.localbackend" logging category used for the backend's messages.
 */
#include "localbackend/local_backend_log.h"

Q_LOGGING_CATEGORY(localBackendLog, "parlio.localbackend")
