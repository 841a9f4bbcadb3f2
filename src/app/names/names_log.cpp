#include "app/names/names_log.h"

Q_LOGGING_CATEGORY(lcNames, "parlio.app")
