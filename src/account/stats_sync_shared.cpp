// The shared statistics sync: over the shared history store and the shared account.
#include "account/account.h"
#include "account/stats_sync.h"
#include "account/synced_statistics.h"

#include "platform/clock.h"
#include "store/store.h"

namespace {

// The history store as the sync sees it.
class StoreStatistics final : public SyncedStatistics {
public:
    explicit StoreStatistics(Store &store)
        : store_(store)
    {
        connect(&store_, &Store::daysChanged, this, &SyncedStatistics::daysChanged);
    }

    Stats current() const override { return store_.stats(); }
    void setOthers(QList<RemoteDay> rows) override { store_.setOthers(rows); }

private:
    Store &store_;
};

} // namespace

std::unique_ptr<StatsSync> makeSharedStatsSync()
{
    // The adapter lives as long as the sync, as its child.
    auto *statistics = new StoreStatistics(Store::shared());
    auto sync = std::make_unique<StatsSync>(*statistics, Account::shared(), platform::Clock::system());
    statistics->setParent(sync.get());
    return sync;
}
