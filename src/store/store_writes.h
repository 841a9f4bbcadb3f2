#pragma once

#include <atomic>

// What a store knows of its own writes, shared with the writer's thread (which outlives
// no store: a store waits for its writes before it goes).
struct StoreWrites {
    // Jobs asked by the store and not finished yet.
    std::atomic<int> pending{0};
    // The result of the last finished write of "stats.json".
    std::atomic<bool> statsSaved{false};
};
