#include "look/look_log.h"

Q_LOGGING_CATEGORY(lookLog, "parlio.look")
