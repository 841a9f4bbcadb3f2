#pragma once

#include "app/app_log.h"

// The names read from the screen and the names learned from corrections.
inline const QLoggingCategory &lcNames()
{
    return appLog();
}
