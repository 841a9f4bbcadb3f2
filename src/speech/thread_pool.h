#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

namespace speech {

// The engine's one threading runtime: a fixed set of workers that run the tasks of one
// parallel loop at a time, the calling thread taking its share. A decoded token runs dozens of
// short loops (tens of microseconds each), so workers spin briefly between loops instead of
// sleeping at once; after that they wait on an atomic and cost nothing.
class ThreadPool {
public:
    explicit ThreadPool(int threads);
    ~ThreadPool();
    ThreadPool(const ThreadPool &) = delete;
    ThreadPool &operator=(const ThreadPool &) = delete;

    int threads() const { return int(workers_.size()) + 1; }

    // Calls task(i) for every i in [0, count), spread over the threads, and returns when all
    // are done. Not reentrant: a task must not call run() on the same pool.
    void run(int count, const std::function<void(int)> &task);

private:
    void workerLoop();
    void takeTasks(std::uint64_t generation);

    std::vector<std::thread> workers_;
    const std::function<void(int)> *task_ = nullptr;
    // Each counter on its own cache line: spinning readers of one must not slow the writers
    // of another.
    // A claim ticket: loop number, task count and next index in one word, so a worker late
    // from an earlier loop can never take a task of the current one.
    alignas(64) std::atomic<std::uint64_t> ticket_{0};
    alignas(64) std::atomic<int> done_{0};
    alignas(64) std::atomic<std::uint32_t> generation_{0};
    std::atomic<bool> stopping_{false};
};

} // namespace speech
