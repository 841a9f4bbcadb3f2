#pragma once

#include <QLoggingCategory>

// The account's log lines. Tokens, passwords and confirmation codes never go here.
Q_DECLARE_LOGGING_CATEGORY(accountLog)
