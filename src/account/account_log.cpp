#include "account/account_log.h"

Q_LOGGING_CATEGORY(accountLog, "parlio.account")
