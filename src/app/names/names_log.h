#pragma once

#include <QLoggingCategory>

// The names read from the screen and the names learned from corrections.
Q_DECLARE_LOGGING_CATEGORY(lcNames)
