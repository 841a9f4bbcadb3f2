#include "account/stats_sync_log.h"

// Under the account's category, so "parlio.account*" rules reach it too.
Q_LOGGING_CATEGORY(statsSyncLog, "parlio.account.stats")

void logStatsSync(const QString &message)
{
    qCInfo(statsSyncLog).noquote() << QStringLiteral("Parlio stats partagées : ") + message;
}
