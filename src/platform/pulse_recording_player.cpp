#include "platform/pulse_recording_player.h"

#include "platform/audio_file_decoder.h"
#include "platform/shared_slot.h"

#include <QMetaObject>
#include <QObject>

#include <pulse/context.h>
#include <pulse/operation.h>
#include <pulse/proplist.h>
#include <pulse/sample.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace platform {

namespace {

SharedSlot<RecordingPlayer> slot;

class LoopLock {
public:
    explicit LoopLock(pa_threaded_mainloop *loop)
        : loop_(loop)
    {
        pa_threaded_mainloop_lock(loop_);
    }
    ~LoopLock() { pa_threaded_mainloop_unlock(loop_); }
    LoopLock(const LoopLock &) = delete;
    LoopLock &operator=(const LoopLock &) = delete;

private:
    pa_threaded_mainloop *loop_;
};

class PulsePlayback;

} // namespace

// The connection shared by the player and its playbacks; touched only with the loop's lock.
struct PulseRecordingLink {
    pa_threaded_mainloop *loop = nullptr;
    pa_context *context = nullptr;
    std::vector<PulsePlayback *> waiting; // started before the connection was ready

    PulseRecordingLink()
    {
        loop = pa_threaded_mainloop_new();
        if (loop && pa_threaded_mainloop_start(loop) < 0) {
            pa_threaded_mainloop_free(loop);
            loop = nullptr;
        }
    }

    ~PulseRecordingLink()
    {
        if (!loop)
            return;
        {
            LoopLock lock(loop);
            dropContextLocked();
        }
        pa_threaded_mainloop_stop(loop);
        pa_threaded_mainloop_free(loop);
    }

    bool ensureContextLocked();
    bool readyLocked() const { return context && pa_context_get_state(context) == PA_CONTEXT_READY; }
    void dropContextLocked()
    {
        waiting.clear();
        if (!context)
            return;
        pa_context_set_state_callback(context, nullptr, nullptr);
        pa_context_disconnect(context);
        pa_context_unref(context);
        context = nullptr;
    }
    static void onContextState(pa_context *context, void *userdata);
};

namespace {

class PulsePlayback final : public RecordingPlayback {
public:
    PulsePlayback(std::shared_ptr<PulseRecordingLink> link, WavPcm pcm, std::function<void()> finished)
        : link_(std::move(link))
        , pcm_(std::move(pcm))
        , finished_(std::move(finished))
        , notifier_(new QObject)
    {
    }

    ~PulsePlayback() override
    {
        {
            LoopLock lock(link_->loop);
            stopLocked();
        }
        // Any end notice already posted goes with the object it was posted to.
        delete notifier_;
    }

    void start()
    {
        LoopLock lock(link_->loop);
        if (!link_->ensureContextLocked())
            return;
        if (link_->readyLocked())
            startLocked();
        else
            link_->waiting.push_back(this);
    }

    void startLocked()
    {
        const pa_sample_spec format{PA_SAMPLE_S16LE, uint32_t(pcm_.rate), uint8_t(pcm_.channels)};
        if (!pa_sample_spec_valid(&format))
            return;
        pa_proplist *properties = pa_proplist_new();
        pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, "music");
        pa_proplist_sets(properties, PA_PROP_MEDIA_NAME, "Parlio");
        stream_ = pa_stream_new_with_proplist(link_->context, "Parlio", &format, nullptr, properties);
        pa_proplist_free(properties);
        if (!stream_)
            return;
        pa_stream_set_state_callback(stream_, &PulsePlayback::onStreamState, this);
        pa_stream_set_write_callback(stream_, &PulsePlayback::onWritable, this);
        if (pa_stream_connect_playback(stream_, nullptr, nullptr, PA_STREAM_NOFLAGS, nullptr, nullptr) < 0)
            stopLocked();
    }

    void stopLocked()
    {
        auto &waiting = link_->waiting;
        waiting.erase(std::remove(waiting.begin(), waiting.end(), this), waiting.end());
        if (drain_) {
            pa_operation_cancel(drain_);
            pa_operation_unref(drain_);
            drain_ = nullptr;
        }
        if (stream_) {
            pa_stream_set_state_callback(stream_, nullptr, nullptr);
            pa_stream_set_write_callback(stream_, nullptr, nullptr);
            pa_stream_disconnect(stream_);
            pa_stream_unref(stream_);
            stream_ = nullptr;
        }
    }

private:
    static void onStreamState(pa_stream *stream, void *userdata)
    {
        auto *self = static_cast<PulsePlayback *>(userdata);
        if (stream != self->stream_)
            return;
        const pa_stream_state_t state = pa_stream_get_state(stream);
        if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED)
            self->stopLocked();
    }

    // Feeds what the server asks for; once everything is written, drains and reports the end.
    static void onWritable(pa_stream *stream, size_t wanted, void *userdata)
    {
        auto *self = static_cast<PulsePlayback *>(userdata);
        if (stream != self->stream_ || self->drain_)
            return;
        const qsizetype left = self->pcm_.samples.size() - self->written_;
        const qsizetype frame = qsizetype(self->pcm_.channels) * 2;
        qsizetype chunk = std::min<qsizetype>(left, qsizetype(wanted));
        chunk -= chunk % frame;
        if (chunk > 0) {
            pa_stream_write(stream, self->pcm_.samples.constData() + self->written_, size_t(chunk), nullptr,
                0, PA_SEEK_RELATIVE);
            self->written_ += chunk;
        }
        if (self->written_ + frame > self->pcm_.samples.size()) {
            // A recording shorter than the pre-buffer would wait for more data: start it now.
            if (pa_operation *trigger = pa_stream_trigger(stream, nullptr, nullptr))
                pa_operation_unref(trigger);
            self->drain_ = pa_stream_drain(stream, &PulsePlayback::onDrained, self);
        }
    }

    static void onDrained(pa_stream *stream, int, void *userdata)
    {
        auto *self = static_cast<PulsePlayback *>(userdata);
        if (stream != self->stream_)
            return;
        pa_operation_unref(std::exchange(self->drain_, nullptr));
        self->stopLocked();
        // The destructor takes the loop's lock before deleting the notifier, so it is alive
        // here; the notice is delivered on the notifier's (the caller's) thread.
        QMetaObject::invokeMethod(self->notifier_, self->finished_, Qt::QueuedConnection);
    }

    std::shared_ptr<PulseRecordingLink> link_;
    WavPcm pcm_;
    std::function<void()> finished_;
    QObject *notifier_;
    pa_stream *stream_ = nullptr;
    pa_operation *drain_ = nullptr;
    qsizetype written_ = 0;
};

} // namespace

bool PulseRecordingLink::ensureContextLocked()
{
    if (!loop)
        return false;
    if (context) {
        const pa_context_state_t state = pa_context_get_state(context);
        if (state != PA_CONTEXT_FAILED && state != PA_CONTEXT_TERMINATED)
            return true;
        dropContextLocked();
    }
    pa_proplist *properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "Parlio");
    pa_proplist_sets(properties, PA_PROP_APPLICATION_ID, "fr.lunafab.parlio");
    context = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop), "Parlio", properties);
    pa_proplist_free(properties);
    if (!context)
        return false;
    pa_context_set_state_callback(context, &PulseRecordingLink::onContextState, this);
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        dropContextLocked();
        return false;
    }
    return true;
}

void PulseRecordingLink::onContextState(pa_context *context, void *userdata)
{
    auto *self = static_cast<PulseRecordingLink *>(userdata);
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY: {
        const std::vector<PulsePlayback *> due = std::exchange(self->waiting, {});
        for (PulsePlayback *playback : due)
            playback->startLocked();
        break;
    }
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        self->waiting.clear();
        break;
    default:
        break;
    }
}

PulseRecordingPlayer::PulseRecordingPlayer()
    : link_(std::make_shared<PulseRecordingLink>())
{
}

PulseRecordingPlayer::~PulseRecordingPlayer() = default;

std::unique_ptr<RecordingPlayback> PulseRecordingPlayer::play(
    const QString &path, std::function<void()> finished)
{
    std::optional<WavPcm> pcm = decodeAudioFile(path);
    if (!pcm || !link_->loop)
        return nullptr;
    auto playback = std::make_unique<PulsePlayback>(link_, std::move(*pcm), std::move(finished));
    playback->start();
    return playback;
}

RecordingPlayer &RecordingPlayer::shared()
{
    return slot.get([] { return std::make_unique<PulseRecordingPlayer>(); });
}

void RecordingPlayer::install(std::unique_ptr<RecordingPlayer> player)
{
    slot.install(std::move(player));
}

} // namespace platform
