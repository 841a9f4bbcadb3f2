// The shared statistics sync: over the shared history store and the shared account.
#include "account/account.h"
#include "account/stats_sync.h"
#include "account/store_statistics.h"

#include "platform/clock.h"
#include "store/store.h"

std::unique_ptr<StatsSync> makeSharedStatsSync()
{
    // The adapter lives as long as the sync, as its child.
    auto *statistics = new StoreStatistics(Store::shared());
    auto sync = std::make_unique<StatsSync>(*statistics, Account::shared(), platform::Clock::system());
    statistics->setParent(sync.get());
    return sync;
}
