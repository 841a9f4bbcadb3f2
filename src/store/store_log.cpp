/*
 * Defines storeLog, the Qt logging category named "parlio.store".
 */
#include "store/store_log.h"

Q_LOGGING_CATEGORY(storeLog, "parlio.store")
