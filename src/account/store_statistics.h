#pragma once

#include "account/synced_statistics.h"

#include "store/store.h"

// The history store as the statistics sync sees it: its figures, and the other devices' days
// handed back to it.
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
