#include "speech/thread_pool.h"

#include <immintrin.h>

#include <cassert>
#include <chrono>

namespace speech {

namespace {

// Ticket layout: generation (20 bits) | task count (22 bits) | next index (22 bits).
constexpr int indexBits = 22;
constexpr std::uint64_t indexMask = (std::uint64_t(1) << indexBits) - 1;
constexpr std::uint64_t generationMask = (std::uint64_t(1) << 20) - 1;

// Longer than the gaps between the loops of one decoding step, far shorter than a pause
// between two requests.
constexpr auto spinTime = std::chrono::microseconds(200);

// Spins a little, then gives the core away between checks: when the machine has more busy
// threads than cores, the thread we wait for may be the one that needs this core.
void pauseOrYield(int spin)
{
    if (spin < 2000)
        _mm_pause();
    else
        std::this_thread::yield();
}

} // namespace

ThreadPool::ThreadPool(int threads)
{
    for (int i = 1; i < threads; ++i)
        workers_.emplace_back([this] { workerLoop(); });
}

ThreadPool::~ThreadPool()
{
    stopping_.store(true);
    generation_.fetch_add(1);
    generation_.notify_all();
    for (auto &worker : workers_)
        worker.join();
}

void ThreadPool::takeTasks(std::uint64_t generation)
{
    std::uint64_t ticket = ticket_.load(std::memory_order_acquire);
    for (;;) {
        // Claim by compare-and-swap, never by blind increment: a worker late from an earlier
        // loop must leave the current loop's indices alone.
        if ((ticket >> (2 * indexBits)) != generation)
            return;
        const std::uint64_t count = (ticket >> indexBits) & indexMask;
        const std::uint64_t index = ticket & indexMask;
        if (index >= count)
            return;
        if (!ticket_.compare_exchange_weak(
                ticket, ticket + 1, std::memory_order_acq_rel, std::memory_order_acquire))
            continue;
        (*task_)(int(index));
        done_.fetch_add(1, std::memory_order_release);
        ticket = ticket_.load(std::memory_order_acquire);
    }
}

void ThreadPool::workerLoop()
{
    // From the pool's first loop number, not the current one: a worker that starts late still
    // sees every later change, the stop request included.
    std::uint32_t seen = 0;
    for (;;) {
        std::uint32_t now = generation_.load(std::memory_order_acquire);
        if (now == seen) {
            const auto until = std::chrono::steady_clock::now() + spinTime;
            for (int spin = 0; now == seen; ++spin) {
                pauseOrYield(spin);
                now = generation_.load(std::memory_order_acquire);
                if ((spin & 255) == 255 && std::chrono::steady_clock::now() > until)
                    break;
            }
        }
        if (now == seen) {
            generation_.wait(seen);
            now = generation_.load(std::memory_order_acquire);
        }
        seen = now;
        if (stopping_.load())
            return;
        takeTasks(now & generationMask);
    }
}

void ThreadPool::run(int count, const std::function<void(int)> &task)
{
    if (count <= 0)
        return;
    if (workers_.empty() || count == 1) {
        for (int i = 0; i < count; ++i)
            task(i);
        return;
    }
    assert(std::uint64_t(count) < (indexMask >> 1));
    task_ = &task;
    done_.store(0, std::memory_order_relaxed);
    const std::uint32_t generation = generation_.load(std::memory_order_relaxed) + 1;
    ticket_.store(((generation & generationMask) << (2 * indexBits)) | (std::uint64_t(count) << indexBits),
        std::memory_order_release);
    generation_.store(generation, std::memory_order_release);
    generation_.notify_all();
    takeTasks(generation & generationMask);
    for (int spin = 0; done_.load(std::memory_order_acquire) < count; ++spin)
        pauseOrYield(spin);
}

} // namespace speech
