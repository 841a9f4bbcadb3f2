/*
 * Delegate code logs through lcDelegate(), which returns the application's category from appLog().
 */
#pragma once

#include "app/app_log.h"

inline const QLoggingCategory &lcDelegate()
{
    return appLog();
}
