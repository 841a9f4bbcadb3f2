/*
 * Defines lcPaste as a logging category named "parlio.app" through Qt's macro.
 */
#include "app/paste/paste_log.h"

Q_LOGGING_CATEGORY(lcPaste, "parlio.app")
