/*
 * Owns a libpulse threaded main loop and at most one context on it, reopening the context on
 * demand after a failure and letting other threads block on the loop's answers. Callers take Lock
 * and then use the Locked methods; contextLocked() opens the context. onContextState, on the loop
 * thread, runs whenReady waiters, fires loss watchers and resends the merged subscription mask.
 * Threads outside the loop read the atomic state_ or an operation's atomic flag and sleep on a
 * condition variable that notify() wakes. run() chains these: wait for readiness, start an
 * operation under the lock, wait for its state callback, then cancel and release it under the
 * lock.
 */
#include "platform/pulse_connection.h"

#include "platform/pulse_library.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace platform {

namespace {

// Stored in the atomic state_, so waiters that do not hold the loop's lock can read it.
enum ContextState : int { ContextConnecting = 0, ContextReady = 1, ContextFailed = 2 };

// Collapses libpulse's states to three: ready, still on the way (the states PA_CONTEXT_IS_GOOD
// accepts besides ready), and failed or terminated.
ContextState mirror(pa_context_state_t state)
{
    if (state == PA_CONTEXT_READY)
        return ContextReady;
    return PA_CONTEXT_IS_GOOD(state) ? ContextConnecting : ContextFailed;
}

// One operation run() waits for: the operation's own state callback wakes the waiter.
struct PendingOperation {
    PulseConnection *connection;
    // Written on the loop thread and read by the waiting thread without the loop's lock, hence
    // atomic.
    std::atomic<bool> over{false};
};

void onOperationState(pa_operation *operation, void *userdata)
{
    auto *pending = static_cast<PendingOperation *>(userdata);
    // Both done and cancelled end the wait; run() tells them apart afterwards.
    if (pulse().pa_operation_get_state(operation) == PA_OPERATION_RUNNING)
        return;
    pending->over = true;
    pending->connection->notify();
}

} // namespace

// held_ records whether this Lock actually locked, so the destructor unlocks only what it took.
PulseConnection::Lock::Lock(const PulseConnection &connection)
    : loop_(connection.loop_)
    , held_(loop_ && !pulse().pa_threaded_mainloop_in_thread(loop_))
{
    if (held_)
        pulse().pa_threaded_mainloop_lock(loop_);
}

PulseConnection::Lock::~Lock()
{
    if (held_)
        pulse().pa_threaded_mainloop_unlock(loop_);
}

// When starting fails the loop is freed and loop_ stays null, which valid() reports and every
// method treats as no server.
PulseConnection::PulseConnection()
{
    // Without the library there is no loop, as without a sound server.
    if (!pulseLibrary())
        return;
    loop_ = pulse().pa_threaded_mainloop_new();
    if (loop_ && pulse().pa_threaded_mainloop_start(loop_) < 0) {
        pulse().pa_threaded_mainloop_free(loop_);
        loop_ = nullptr;
    }
}

PulseConnection::~PulseConnection()
{
    if (!loop_)
        return;
    {
        // The context is dropped under the lock; only after that is the loop thread stopped and
        // the loop freed.
        Lock lock(*this);
        dropContextLocked();
    }
    pulse().pa_threaded_mainloop_stop(loop_);
    pulse().pa_threaded_mainloop_free(loop_);
}

// The weak pointer keeps the connection alive only while some user holds it; the next call after
// the last user let go builds a new one. The mutex makes concurrent first calls share one
// instance.
std::shared_ptr<PulseConnection> PulseConnection::shared()
{
    static std::mutex guard;
    static std::weak_ptr<PulseConnection> current;
    std::lock_guard lock(guard);
    std::shared_ptr<PulseConnection> connection = current.lock();
    if (!connection) {
        connection = std::make_shared<PulseConnection>();
        current = connection;
    }
    return connection;
}

// A good context, connecting or ready, is reused; a failed or terminated one is dropped, which
// also discards its waiters and watchers, and a fresh one is made.
pa_context *PulseConnection::contextLocked()
{
    if (!loop_)
        return nullptr;
    if (context_) {
        const pa_context_state_t state = pulse().pa_context_get_state(context_);
        if (PA_CONTEXT_IS_GOOD(state))
            return context_;
        dropContextLocked();
    }
    pa_proplist *properties = pulse().pa_proplist_new();
    pulse().pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "Parlio");
    pulse().pa_proplist_sets(properties, PA_PROP_APPLICATION_ID, "fr.lunafab.parlio");
    context_ = pulse().pa_context_new_with_proplist(
        pulse().pa_threaded_mainloop_get_api(loop_), "Parlio", properties);
    pulse().pa_proplist_free(properties);
    if (!context_) {
        state_ = ContextFailed;
        return nullptr;
    }
    state_ = ContextConnecting;
    pulse().pa_context_set_state_callback(context_, &PulseConnection::onContextState, this);
    // A connect that fails at once leaves state_ failed, so waitReady returns false without
    // sleeping.
    if (pulse().pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        dropContextLocked();
        state_ = ContextFailed;
        return nullptr;
    }
    return context_;
}

bool PulseConnection::readyLocked() const
{
    return context_ && pulse().pa_context_get_state(context_) == PA_CONTEXT_READY;
}

// 0 never names a real wait, because nextTicket_ starts at 1.
PulseConnection::Ticket PulseConnection::whenReadyLocked(
    std::function<void()> start, std::function<void()> failed)
{
    if (!contextLocked()) {
        if (failed)
            failed();
        return 0;
    }
    if (readyLocked()) {
        start();
        return 0;
    }
    const Ticket ticket = nextTicket_++;
    waiting_.emplace(ticket, Waiting{std::move(start), std::move(failed)});
    return ticket;
}

void PulseConnection::forgetLocked(Ticket ticket)
{
    waiting_.erase(ticket);
}

PulseConnection::Ticket PulseConnection::whenLostLocked(std::function<void()> lost)
{
    // Waits, loss watchers and subscribers draw from one counter, so a ticket is unique across all
    // three maps.
    const Ticket ticket = nextTicket_++;
    lossWatchers_.emplace(ticket, std::move(lost));
    return ticket;
}

void PulseConnection::forgetLossLocked(Ticket ticket)
{
    lossWatchers_.erase(ticket);
}

PulseConnection::Ticket PulseConnection::subscribeLocked(int mask, EventReceiver onEvent)
{
    const Ticket ticket = nextTicket_++;
    subscribers_.emplace(ticket, Subscriber{mask, std::move(onEvent)});
    applySubscriptionsLocked();
    return ticket;
}

void PulseConnection::forgetSubscriptionLocked(Ticket ticket)
{
    if (subscribers_.erase(ticket) > 0)
        applySubscriptionsLocked();
}

// Does nothing before the context is ready; onContextState calls it again on ready. Example:
// subscribers with SOURCE and SERVER masks send their OR once, and a second SOURCE subscriber
// changes nothing and sends nothing.
void PulseConnection::applySubscriptionsLocked()
{
    if (!readyLocked())
        return;
    int mask = 0;
    for (const auto &[ticket, subscriber] : subscribers_)
        mask |= subscriber.mask;
    if (mask == subscribedMask_)
        return;
    subscribedMask_ = mask;
    const pa_context_subscribe_cb_t dispatch
        = [](pa_context *context, pa_subscription_event_type_t event, uint32_t index, void *userdata) {
              PulseConnection::onEvent(context, int(event), index, userdata);
          };
    // With no subscribers the callback is cleared and an empty mask is sent.
    pulse().pa_context_set_subscribe_callback(context_, mask ? dispatch : nullptr, mask ? this : nullptr);
    // The subscribe reply is not awaited; the operation reference is released at once.
    if (pa_operation *asking
        = pulse().pa_context_subscribe(context_, pa_subscription_mask_t(mask), nullptr, nullptr))
        pulse().pa_operation_unref(asking);
}

void PulseConnection::onEvent(pa_context *, int event, std::uint32_t index, void *userdata)
{
    auto *self = static_cast<PulseConnection *>(userdata);
    // An event carries a facility number, while masks hold one bit per facility, so a subscriber
    // matches when its mask has bit 1 << facility.
    const int facility = event & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    // A receiver may subscribe or forget while it runs: walk a copy of the tickets.
    std::vector<Ticket> tickets;
    for (const auto &[ticket, subscriber] : self->subscribers_) {
        if (subscriber.mask & (1 << facility))
            tickets.push_back(ticket);
    }
    for (const Ticket ticket : tickets) {
        const auto found = self->subscribers_.find(ticket);
        if (found == self->subscribers_.end())
            continue;
        // Copied before the call, so a receiver that forgets its own ticket does not destroy the
        // function it is running in.
        const EventReceiver receiver = found->second.onEvent;
        receiver(event, index);
    }
}

pa_mainloop_api *PulseConnection::apiLocked() const
{
    return loop_ ? pulse().pa_threaded_mainloop_get_api(loop_) : nullptr;
}

// Discards waiters and watchers without calling them, while subscribers_ stays so the next context
// gets the same subscriptions.
void PulseConnection::dropContextLocked()
{
    waiting_.clear();
    lossWatchers_.clear();
    subscribedMask_ = 0;
    if (!context_)
        return;
    pulse().pa_context_set_state_callback(context_, nullptr, nullptr);
    pulse().pa_context_disconnect(context_);
    pulse().pa_context_unref(context_);
    context_ = nullptr;
}

void PulseConnection::onContextState(pa_context *context, void *userdata)
{
    auto *self = static_cast<PulseConnection *>(userdata);
    const pa_context_state_t state = pulse().pa_context_get_state(context);
    self->state_ = mirror(state);
    if (state == PA_CONTEXT_READY) {
        // Zeroed so applySubscriptionsLocked sees a change and sends the mask to this new context
        // even when it equals the old one.
        self->subscribedMask_ = 0;
        self->applySubscriptionsLocked();
        // A waiting start may ask to wait again (it should not, the context is ready), so
        // take the list out before running it.
        auto due = std::exchange(self->waiting_, {});
        for (auto &[ticket, waiting] : due)
            waiting.start();
    } else if (!PA_CONTEXT_IS_GOOD(state)) {
        self->subscribedMask_ = 0;
        auto dropped = std::exchange(self->waiting_, {});
        for (auto &[ticket, waiting] : dropped) {
            if (waiting.failed)
                waiting.failed();
        }
        auto watchers = std::exchange(self->lossWatchers_, {});
        for (auto &[ticket, lost] : watchers)
            lost();
    }
    // Every state change wakes blocked waiters, which then read state_ again.
    self->notify();
}

void PulseConnection::notify()
{
    {
        // Taking and releasing wakeMutex_ puts this wake after any waiter that is between testing
        // its condition and sleeping, so the wake is not lost.
        std::lock_guard lock(wakeMutex_);
    }
    wake_.notify_all();
}

bool PulseConnection::waitFor(const std::function<bool()> &done, std::chrono::milliseconds bound)
{
    std::unique_lock lock(wakeMutex_);
    return wake_.wait_for(lock, bound, done);
}

// The loop's lock is released before sleeping, because the loop thread needs it to run the state
// callback that ends the wait.
bool PulseConnection::waitReady(std::chrono::milliseconds bound)
{
    {
        Lock lock(*this);
        if (!contextLocked())
            return false;
        if (readyLocked())
            return true;
    }
    // A timeout leaves state_ at connecting, so the test below returns false.
    waitFor([this] { return state_ != ContextConnecting; }, bound);
    return state_ == ContextReady;
}

bool PulseConnection::run(
    const std::function<pa_operation *(pa_context *)> &ask, std::chrono::milliseconds bound)
{
    // One deadline covers both waits. Example: a 1000 ms bound with 300 ms spent connecting leaves
    // 700 ms for the operation.
    const auto deadline = std::chrono::steady_clock::now() + bound;
    if (!waitReady(bound))
        return false;
    PendingOperation pending{this};
    pa_operation *operation = nullptr;
    {
        Lock lock(*this);
        // Checked again under the lock: the context may have failed since waitReady returned.
        if (!readyLocked())
            return false;
        operation = ask(context_);
        if (!operation)
            return false;
        pulse().pa_operation_set_state_callback(operation, &onOperationState, &pending);
        // An operation no longer running here has no later state change to report, so the flag is
        // set directly.
        if (pulse().pa_operation_get_state(operation) != PA_OPERATION_RUNNING)
            pending.over = true;
    }
    const auto left
        = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // A deadline already passed is clamped to 1 ms.
    waitFor([&pending] { return pending.over.load(); }, std::max(left, std::chrono::milliseconds(1)));
    Lock lock(*this);
    // Cancelling and clearing the callback under the lock means no callback touches pending or the
    // caller's variables after run() returns.
    if (pulse().pa_operation_get_state(operation) == PA_OPERATION_RUNNING)
        pulse().pa_operation_cancel(operation);
    pulse().pa_operation_set_state_callback(operation, nullptr, nullptr);
    // Only DONE counts as success; a cancelled operation returns false.
    const bool done = pulse().pa_operation_get_state(operation) == PA_OPERATION_DONE;
    pulse().pa_operation_unref(operation);
    return done;
}

} // namespace platform
