#include "account/stats_sync_log.h"

Q_LOGGING_CATEGORY(statsSyncLog, "parlio.stats")

void logStatsSync(const QString &message)
{
    qCInfo(statsSyncLog).noquote() << QStringLiteral("Parlio stats partagées : ") + message;
}
