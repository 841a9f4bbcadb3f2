/*
 * Keeps a copy of the sound server's current record streams, refreshed on the loop thread and read
 * from any thread. restart() hands startLocked() to a pool thread, which waits for the connection;
 * subscribeLocked() then subscribes, watches for loss and lists. Each listing first gathers the
 * monitor sources, then the source outputs, and finishLocked() publishes the result under the
 * mutex. A change during a listing marks it dirty for one more listing, and a change too soon
 * after the last listing waits on a timer. Losing the server publishes an empty list and clears
 * live, so a later current() tries again, paced by retryPace.
 */
#include "platform/pulse_recording_streams.h"

#include "platform/pulse_connection.h"
#include "platform/pulse_library.h"
#include "platform/shared_slot.h"

#include <QSet>
#include <QThreadPool>

#include <mutex>
#include <utility>

namespace platform {

namespace {

SharedSlot<RecordingStreams> recordingStreamsSlot;

// Longer texts are no program name or application id of ours: they are dropped rather than
// carried through every listing.
constexpr qsizetype longestText = 255;

// Gives an empty string for a null list, a missing key or a value over 255 bytes (a 256-byte id
// comes back empty); other values are decoded as UTF-8.
QString text(const pa_proplist *list, const char *key)
{
    const char *value = list ? pulse().pa_proplist_gets(list, key) : nullptr;
    if (!value)
        return {};
    const QByteArray bytes(value);
    return bytes.size() > longestText ? QString() : QString::fromUtf8(bytes);
}

qint64 processId(const pa_proplist *list)
{
    bool ok = false;
    // Empty text fails the conversion, so a missing or over-long id gives 0, as do 0 and negative
    // values.
    const qint64 pid = text(list, PA_PROP_APPLICATION_PROCESS_ID).toLongLong(&ok);
    return ok && pid > 0 ? pid : 0;
}

// PipeWire records which sandbox a client runs in: Flatpak through its portal check, Snap
// through its own. PulseAudio itself records neither.
QString sandboxIdOf(const pa_proplist *list)
{
    // The portal id is tried first; the first non-empty value wins.
    for (const char *key : {"pipewire.access.portal.app_id", "pipewire.snap.id"}) {
        if (QString id = text(list, key); !id.isEmpty())
            return id;
    }
    return {};
}

} // namespace

// What the loop's thread works on, shared with the pool tasks that (re)start it so that
// none outlives it. Fields above `mutex` are guarded by the connection's lock.
struct PulseRecordingStreams::Watch {
    explicit Watch(std::shared_ptr<PulseConnection> c)
        : connection(std::move(c))
    {
    }

    std::shared_ptr<PulseConnection> connection;
    // Set once, by the destructor; it blocks any later start or listing.
    bool stopped = false;
    pa_context *context = nullptr; // the context subscribed to, while it lives
    // Non-zero while waiting for a ready connection; startLocked() will not add a second wait.
    PulseConnection::Ticket readyTicket = 0;
    PulseConnection::Ticket lossTicket = 0;
    // Kept across reconnections and removed only by stopLocked().
    PulseConnection::Ticket subscription = 0;
    pa_operation *operation = nullptr;
    pa_time_event *timer = nullptr;
    bool listing = false;
    bool dirty = false;
    // Zero means nothing has been listed yet, so the first request lists at once.
    pa_usec_t lastListing = 0;
    // Indices of sources that monitor a sink, gathered in the first phase of a listing.
    QSet<quint32> monitors;
    QList<RecordingStream> pending;

    std::mutex mutex;
    QList<RecordingStream> published;
    std::chrono::steady_clock::time_point lastStart{};
    // True from subscription until loss; while false, current() calls restart().
    std::atomic<bool> live{false};
    // Set by restart() and cleared by startLocked(), so at most one start task is queued at a
    // time.
    std::atomic<bool> starting{false};
    // True after the first publish, even an empty one.
    std::atomic<bool> answered{false};
    std::atomic<std::uint64_t> listings{0};

    void publish(QList<RecordingStream> streams)
    {
        {
            std::lock_guard lock(mutex);
            published = std::move(streams);
        }
        // answered is set only after the list is stored, so a reader that sees settled() true then
        // finds that list.
        answered = true;
    }

    void startLocked()
    {
        starting = false;
        // starting is cleared before the early return, so a later restart() can queue again.
        if (stopped || context || readyTicket)
            return;
        readyTicket = connection->whenReadyLocked([this] { subscribeLocked(); }, [this] { lostLocked(); });
    }

    void subscribeLocked()
    {
        readyTicket = 0;
        // A null context is handled like a lost server.
        context = connection->contextLocked();
        if (!context) {
            lostLocked();
            return;
        }
        // The connection keeps the subscription on every later context too.
        if (!subscription) {
            const int mask = PA_SUBSCRIPTION_MASK_SOURCE_OUTPUT | PA_SUBSCRIPTION_MASK_SOURCE
                | PA_SUBSCRIPTION_MASK_SERVER;
            // Any source-output, source or server event asks for a listing; the event's type and
            // index are ignored.
            subscription = connection->subscribeLocked(mask, [this](int, std::uint32_t) { requestLocked(); });
        }
        lossTicket = connection->whenLostLocked([this] {
            lossTicket = 0;
            lostLocked();
        });
        // live is set before the first listing is published.
        live = true;
        requestLocked();
    }

    void cancelLocked()
    {
        if (timer) {
            // The timer is freed through the loop's API when one is available; the pointer is
            // dropped either way.
            if (pa_mainloop_api *api = connection->apiLocked())
                api->time_free(timer);
            timer = nullptr;
        }
        if (operation) {
            pulse().pa_operation_cancel(operation);
            pulse().pa_operation_unref(operation);
            operation = nullptr;
        }
        listing = false;
        // Clearing dirty drops any change noted during a listing that was cancelled.
        dirty = false;
    }

    // The server went away or could not be reached: nothing records as far as we know.
    void lostLocked()
    {
        readyTicket = 0;
        cancelLocked();
        context = nullptr;
        publish({});
        live = false;
    }

    void stopLocked()
    {
        stopped = true;
        if (readyTicket)
            connection->forgetLocked(readyTicket);
        if (lossTicket)
            connection->forgetLossLocked(lossTicket);
        cancelLocked();
        // Removing the subscription stops the connection from calling into this Watch.
        if (subscription)
            connection->forgetSubscriptionLocked(std::exchange(subscription, 0));
        context = nullptr;
    }

    // A change was announced: list again now, or when the pace allows, or after the
    // listing under way when it ends.
    void requestLocked()
    {
        if (!context || stopped)
            return;
        // A change during a listing only marks it dirty; finishLocked() lists again.
        if (listing) {
            dirty = true;
            return;
        }
        const pa_usec_t now = pulse().pa_rtclock_now();
        // Worked case: lastListing 5,000,000 µs and a 100 ms pace give due 5,100,000. A change at
        // 5,040,000 sets a timer for 5,100,000, and later changes before then add nothing while
        // the timer exists.
        const pa_usec_t due = lastListing + pa_usec_t(std::chrono::microseconds(listingPace).count());
        if (lastListing != 0 && now < due) {
            if (!timer)
                timer = pulse().pa_context_rttime_new(context, due, &Watch::onTimer, this);
            return;
        }
        lastListing = now;
        listing = true;
        dirty = false;
        ++listings;
        // A new listing starts from empty collections; the previous result stays published until
        // this one ends.
        monitors.clear();
        pending.clear();
        operation = pulse().pa_context_get_source_info_list(context, &Watch::onSource, this);
        // A listing that cannot start publishes an empty list.
        if (!operation)
            finishLocked(false);
    }

    void finishLocked(bool complete)
    {
        if (operation) {
            pulse().pa_operation_unref(operation);
            operation = nullptr;
        }
        listing = false;
        // A complete listing moves pending out; a failed one publishes no streams. A pending
        // change relists, subject to the pace.
        publish(complete ? std::exchange(pending, {}) : QList<RecordingStream>());
        if (dirty)
            requestLocked();
    }

    static void onTimer(pa_mainloop_api *api, pa_time_event *event, const struct timeval *, void *userdata)
    {
        auto *self = static_cast<Watch *>(userdata);
        // The timer fires once: it is freed and cleared so the next request can set a new one.
        api->time_free(event);
        self->timer = nullptr;
        self->requestLocked();
    }

    static void onSource(pa_context *context, const pa_source_info *info, int eol, void *userdata)
    {
        auto *self = static_cast<Watch *>(userdata);
        if (eol < 0) {
            self->finishLocked(false);
        } else if (eol > 0) {
            // The sources are known: now the streams that record from them.
            pulse().pa_operation_unref(self->operation);
            self->operation = pulse().pa_context_get_source_output_info_list(context, &Watch::onStream, self);
            if (!self->operation)
                self->finishLocked(false);
        } else if (info && info->monitor_of_sink != PA_INVALID_INDEX) {
            self->monitors.insert(info->index);
        }
    }

    static void onStream(pa_context *, const pa_source_output_info *info, int eol, void *userdata)
    {
        auto *self = static_cast<Watch *>(userdata);
        // eol > 0 publishes what was gathered; eol < 0 means an error and publishes an empty list.
        if (eol != 0) {
            self->finishLocked(eol > 0);
            return;
        }
        if (!info)
            return;
        RecordingStream stream;
        stream.index = info->index;
        stream.pid = processId(info->proplist);
        stream.binary = text(info->proplist, PA_PROP_APPLICATION_PROCESS_BINARY);
        stream.sandboxId = sandboxIdOf(info->proplist);
        stream.corked = info->corked != 0;
        // A stream counts as recording a sink's output when its source index was gathered as a
        // monitor.
        stream.fromMonitor = self->monitors.contains(info->source);
        self->pending.append(stream);
    }
};

PulseRecordingStreams::PulseRecordingStreams()
    : PulseRecordingStreams(PulseConnection::shared())
{
}

PulseRecordingStreams::PulseRecordingStreams(std::shared_ptr<PulseConnection> connection)
    : watch_(std::make_shared<Watch>(std::move(connection)))
{
    // The first start is queued from the constructor.
    restart();
}

PulseRecordingStreams::~PulseRecordingStreams()
{
    // Stopping under the lock keeps loop callbacks off the Watch meanwhile; a queued start task
    // that runs later finds stopped set.
    PulseConnection::Lock lock(*watch_->connection);
    watch_->stopLocked();
}

void PulseRecordingStreams::restart()
{
    {
        std::lock_guard lock(watch_->mutex);
        const auto now = std::chrono::steady_clock::now();
        // Worked case: with the last start at 1.0 s, a call at 1.6 s returns and one at 2.1 s
        // starts. A default time point means no start yet.
        if (watch_->starting || (watch_->lastStart != decltype(now){} && now - watch_->lastStart < retryPace))
            return;
        watch_->lastStart = now;
        watch_->starting = true;
    }
    // Taking the loop's lock and opening the connection stay off the caller's thread.
    QThreadPool::globalInstance()->start([watch = watch_] {
        PulseConnection::Lock lock(*watch->connection);
        watch->startLocked();
    });
}

QList<RecordingStream> PulseRecordingStreams::current()
{
    if (!watch_->live)
        restart();
    std::lock_guard lock(watch_->mutex);
    return watch_->published;
}

bool PulseRecordingStreams::settled() const
{
    // True once any list, even an empty one after a loss, has been published.
    return watch_->answered;
}

std::uint64_t PulseRecordingStreams::listings() const
{
    return watch_->listings;
}

RecordingStreams &RecordingStreams::shared()
{
    return recordingStreamsSlot.get([] { return std::make_unique<PulseRecordingStreams>(); });
}

void RecordingStreams::install(std::unique_ptr<RecordingStreams> streams)
{
    recordingStreamsSlot.install(std::move(streams));
}

} // namespace platform
