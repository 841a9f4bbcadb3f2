#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

struct pa_context;
struct pa_mainloop_api;
struct pa_operation;
struct pa_threaded_mainloop;

namespace platform {

// The one connection Parlio keeps to the sound server (PulseAudio, or PipeWire's PulseAudio
// service): a libpulse threaded main loop and its context. The sound output, the recording
// player, the source listing, output muting and capture all share it, so there is one
// server client per process, one loop thread and one reconnection rule: the context is
// opened on first use and reopened at the next use after the server went away. Connecting
// never spawns a server.
//
// Threads: libpulse callbacks run on the loop's thread with the loop's lock held. Every
// other thread takes the lock (Lock) before touching the context or its streams. The
// blocking helpers (waitReady, run) must never be called from the loop's thread.
class PulseConnection {
public:
    PulseConnection();
    ~PulseConnection();
    PulseConnection(const PulseConnection &) = delete;
    PulseConnection &operator=(const PulseConnection &) = delete;

    // The process-wide connection, made when first asked for and kept while anyone holds
    // it (so a test that drops every user also drops the connection).
    static std::shared_ptr<PulseConnection> shared();

    // False when libpulse could not even start its loop; nothing else works then.
    bool valid() const { return loop_ != nullptr; }

    // Holds the loop's lock for a scope; a no-op on the loop's own thread, where callbacks
    // already hold it.
    class Lock {
    public:
        explicit Lock(const PulseConnection &connection);
        ~Lock();
        Lock(const Lock &) = delete;
        Lock &operator=(const Lock &) = delete;

    private:
        pa_threaded_mainloop *loop_;
        bool held_;
    };

    // With the lock held. The context, opened (or reopened after a failure) when needed;
    // null when libpulse gave none. It may still be connecting: see readyLocked().
    pa_context *contextLocked();
    bool readyLocked() const;

    using Ticket = std::uint64_t;
    // With the lock held. Runs `start` (loop thread, lock held) once the context is ready,
    // at once when it already is. When the connection cannot be opened or fails first,
    // `start` is dropped and `failed` runs instead (at once, or on the loop's thread, lock
    // held). Returns a ticket for forgetLocked(), 0 when either already ran.
    Ticket whenReadyLocked(std::function<void()> start, std::function<void()> failed = {});
    void forgetLocked(Ticket ticket);

    // With the lock held. Runs `lost` once (loop thread, lock held) when the context that is
    // ready now fails or the server goes away; a watcher that wants the next context too
    // asks again after it is ready. Forget it with forgetLossLocked(ticket).
    Ticket whenLostLocked(std::function<void()> lost);
    void forgetLossLocked(Ticket ticket);

    // With the lock held. Calls `onEvent` (loop thread, lock held) with each server event of
    // the kinds in `mask` (a pa_subscription_mask_t) and the index of the object it concerns,
    // on this context and on every context that replaces it, until forgotten. Several users
    // share the one subscription libpulse gives a context.
    using EventReceiver = std::function<void(int event, std::uint32_t index)>;
    Ticket subscribeLocked(int mask, EventReceiver onEvent);
    void forgetSubscriptionLocked(Ticket ticket);

    // With the lock held: the loop's interface, for time events on the loop's thread.
    pa_mainloop_api *apiLocked() const;

    // Opens the connection if needed and waits for it to be ready; false when it failed or
    // the bound passed first. Not with the lock held.
    bool waitReady(std::chrono::milliseconds bound);

    // On a ready connection, starts one operation with `ask` (lock held; its callbacks run on
    // the loop's thread and may fill the caller's variables) and waits until the operation
    // is over; false when it failed, was cancelled or the bound passed, in which case it is
    // cancelled before run() returns, so no callback follows. Not with the lock held.
    bool run(const std::function<pa_operation *(pa_context *)> &ask, std::chrono::milliseconds bound);

    // For objects of ours that wait for a libpulse callback (a stream becoming ready): the
    // loop's thread calls notify() after changing what a waiter tests; waitFor() wakes on it.
    void notify();
    // Waits until `done` (tested without the loop's lock: make it read atomics) or the bound.
    bool waitFor(const std::function<bool()> &done, std::chrono::milliseconds bound);

private:
    void dropContextLocked();
    // Asks the server for the union of every subscriber's events (none: no events).
    void applySubscriptionsLocked();
    static void onContextState(pa_context *context, void *userdata);
    static void onEvent(pa_context *context, int event, std::uint32_t index, void *userdata);

    pa_threaded_mainloop *loop_ = nullptr;
    pa_context *context_ = nullptr;
    struct Waiting {
        std::function<void()> start;
        std::function<void()> failed;
    };
    std::map<Ticket, Waiting> waiting_;
    std::map<Ticket, std::function<void()>> lossWatchers_;
    struct Subscriber {
        int mask;
        EventReceiver onEvent;
    };
    std::map<Ticket, Subscriber> subscribers_;
    int subscribedMask_ = 0; // what the current context was asked for
    Ticket nextTicket_ = 1;
    // Mirrors the context's state for waiters that do not hold the loop's lock.
    std::atomic<int> state_{0};
    std::mutex wakeMutex_;
    std::condition_variable wake_;
};

} // namespace platform
