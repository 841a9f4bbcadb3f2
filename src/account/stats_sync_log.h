#pragma once

#include <QLoggingCategory>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(statsSyncLog)

// Writes "Parlio stats partagées : <message>" to the log.
void logStatsSync(const QString &message);
