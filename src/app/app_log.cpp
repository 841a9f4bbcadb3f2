/*
 * Defines the logging category that the header declares for the app subsystem.
 */
#include "app/app_log.h"

Q_LOGGING_CATEGORY(appLog, "parlio.app")
