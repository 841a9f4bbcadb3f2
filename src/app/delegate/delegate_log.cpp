/*
 * Defines the logging category lcDelegate under the name "parlio.app".
 */
#include "app/delegate/delegate_log.h"

Q_LOGGING_CATEGORY(lcDelegate, "parlio.app")
