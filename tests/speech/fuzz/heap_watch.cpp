/*
 * Replaces the global operator new and delete for the whole test program so every heap block is
 * counted by its usable size: live rises on allocation and falls on release, and peak follows live
 * upward through a compare-and-swap loop. The figure reported is peak minus what is live when
 * asked, never below zero.
 */
#include "fuzz/heap_watch.h"

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace {

std::atomic<std::size_t> live{0};
std::atomic<std::size_t> peak{0};

void *counted(std::size_t size)
{
    // A zero-byte request still gets its own block.
    void *p = std::malloc(size == 0 ? 1 : size);
    if (!p)
        throw std::bad_alloc();
    const std::size_t now = live.fetch_add(malloc_usable_size(p)) + malloc_usable_size(p);
    std::size_t seen = peak.load();
    while (now > seen && !peak.compare_exchange_weak(seen, now)) { }
    return p;
}

void released(void *p)
{
    if (!p)
        return;
    live.fetch_sub(malloc_usable_size(p));
    std::free(p);
}

} // namespace

void *operator new(std::size_t size)
{
    return counted(size);
}

void *operator new[](std::size_t size)
{
    return counted(size);
}

void operator delete(void *p) noexcept
{
    released(p);
}

void operator delete[](void *p) noexcept
{
    released(p);
}

void operator delete(void *p, std::size_t) noexcept
{
    released(p);
}

void operator delete[](void *p, std::size_t) noexcept
{
    released(p);
}

namespace speech::fuzz {

void resetHeapPeak()
{
    peak.store(live.load());
}

std::size_t heapPeakSinceReset()
{
    return peak.load() - std::min(peak.load(), live.load());
}

} // namespace speech::fuzz
