/*
 * Gives paste code an lcPaste category that returns the application's appLog category.
 */
#pragma once

#include "app/app_log.h"

inline const QLoggingCategory &lcPaste()
{
    return appLog();
}
