#include "platform/pulse_sound_output.h"

#include "platform/shared_slot.h"
#include "platform/wav_pcm.h"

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

SharedSlot<SoundOutput> slot;

constexpr pa_usec_t targetLatencyUs = 30 * 1000;

class PulsePlayer;

// Holds the loop's lock for a scope. Never taken on the loop's own thread (callbacks already
// run with it held).
class LoopLock {
public:
    explicit LoopLock(pa_threaded_mainloop *loop) : loop_(loop) { pa_threaded_mainloop_lock(loop_); }
    ~LoopLock() { pa_threaded_mainloop_unlock(loop_); }
    LoopLock(const LoopLock &) = delete;
    LoopLock &operator=(const LoopLock &) = delete;

private:
    pa_threaded_mainloop *loop_;
};

} // namespace

// The connection shared by the output and its players. Everything below is touched with the
// loop's lock held.
struct PulseLink {
    pa_threaded_mainloop *loop = nullptr;
    pa_context *context = nullptr;
    std::vector<PulsePlayer *> waiting; // asked to play before the connection was ready

    PulseLink();
    ~PulseLink();

    // Opens (or reopens, after a failure) the connection; false when libpulse gave nothing.
    bool ensureContextLocked();
    bool readyLocked() const { return context && pa_context_get_state(context) == PA_CONTEXT_READY; }
    void dropContextLocked();
    static void onContextState(pa_context *context, void *userdata);
};

namespace {

class PulsePlayer final : public SoundPlayer {
public:
    PulsePlayer(std::shared_ptr<PulseLink> link, QString name, WavPcm pcm)
        : link_(std::move(link)), name_(name.toUtf8()), pcm_(std::move(pcm))
    {
    }

    ~PulsePlayer() override
    {
        LoopLock lock(link_->loop);
        stopLocked();
    }

    void prepare() override
    {
        LoopLock lock(link_->loop);
        link_->ensureContextLocked();
    }

    void rewind() override
    {
        LoopLock lock(link_->loop);
        stopLocked();
    }

    void play() override
    {
        LoopLock lock(link_->loop);
        stopLocked();
        if (!link_->ensureContextLocked())
            return;
        if (link_->readyLocked())
            startLocked();
        else
            link_->waiting.push_back(this);
    }

    // Called by the link when the connection becomes ready (loop thread, lock held).
    void startLocked()
    {
        const pa_sample_spec format{PA_SAMPLE_S16LE, uint32_t(pcm_.rate), uint8_t(pcm_.channels)};
        pa_proplist *properties = pa_proplist_new();
        pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, "event");
        pa_proplist_sets(properties, PA_PROP_MEDIA_NAME, name_.constData());
        stream_ = pa_stream_new_with_proplist(link_->context, name_.constData(), &format, nullptr, properties);
        pa_proplist_free(properties);
        if (!stream_)
            return;
        pa_stream_set_state_callback(stream_, &PulsePlayer::onStreamState, this);
        // Ask for a short latency: the server's default (about 2 s of buffering) would let
        // the output render far ahead and delay the click the user expects at once.
        pa_buffer_attr buffer;
        buffer.maxlength = uint32_t(-1);
        buffer.tlength = uint32_t(pa_usec_to_bytes(targetLatencyUs, &format));
        buffer.prebuf = uint32_t(-1);
        buffer.minreq = uint32_t(-1);
        buffer.fragsize = uint32_t(-1);
        if (pa_stream_connect_playback(stream_, nullptr, &buffer, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr) < 0)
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
            pa_stream_disconnect(stream_);
            pa_stream_unref(stream_);
            stream_ = nullptr;
        }
    }

private:
    static void onStreamState(pa_stream *stream, void *userdata)
    {
        auto *self = static_cast<PulsePlayer *>(userdata);
        if (stream != self->stream_)
            return;
        switch (pa_stream_get_state(stream)) {
        case PA_STREAM_READY:
            // The whole sound at once: a few tens of kilobytes at most, well within the
            // server's buffer. A sound shorter than the pre-buffer would wait for more data:
            // trigger starts it now. Then drain, and close once played.
            pa_stream_write(stream, self->pcm_.samples.constData(), size_t(self->pcm_.samples.size()), nullptr, 0,
                PA_SEEK_RELATIVE);
            if (pa_operation *trigger = pa_stream_trigger(stream, nullptr, nullptr))
                pa_operation_unref(trigger);
            self->drain_ = pa_stream_drain(stream, &PulsePlayer::onDrained, self);
            break;
        case PA_STREAM_FAILED:
        case PA_STREAM_TERMINATED:
            self->stopLocked();
            break;
        default:
            break;
        }
    }

    static void onDrained(pa_stream *stream, int, void *userdata)
    {
        auto *self = static_cast<PulsePlayer *>(userdata);
        if (stream != self->stream_)
            return;
        // The operation is finishing: release it rather than cancel it.
        pa_operation_unref(std::exchange(self->drain_, nullptr));
        self->stopLocked();
    }

    std::shared_ptr<PulseLink> link_;
    QByteArray name_;
    WavPcm pcm_;
    pa_stream *stream_ = nullptr;
    pa_operation *drain_ = nullptr;
};

} // namespace

PulseLink::PulseLink()
{
    loop = pa_threaded_mainloop_new();
    if (loop && pa_threaded_mainloop_start(loop) < 0) {
        pa_threaded_mainloop_free(loop);
        loop = nullptr;
    }
}

PulseLink::~PulseLink()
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

bool PulseLink::ensureContextLocked()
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
    pa_context_set_state_callback(context, &PulseLink::onContextState, this);
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        dropContextLocked();
        return false;
    }
    return true;
}

void PulseLink::dropContextLocked()
{
    waiting.clear();
    if (!context)
        return;
    pa_context_set_state_callback(context, nullptr, nullptr);
    pa_context_disconnect(context);
    pa_context_unref(context);
    context = nullptr;
}

void PulseLink::onContextState(pa_context *context, void *userdata)
{
    auto *self = static_cast<PulseLink *>(userdata);
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY: {
        const std::vector<PulsePlayer *> due = std::exchange(self->waiting, {});
        for (PulsePlayer *player : due)
            player->startLocked();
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

PulseSoundOutput::PulseSoundOutput() : link_(std::make_shared<PulseLink>()) {}

PulseSoundOutput::~PulseSoundOutput() = default;

std::unique_ptr<SoundPlayer> PulseSoundOutput::makePlayer(const QString &name, const QByteArray &wav)
{
    std::optional<WavPcm> pcm = readWavPcm(wav);
    if (!pcm || !link_->loop)
        return nullptr;
    return std::make_unique<PulsePlayer>(link_, name, std::move(*pcm));
}

SoundOutput &SoundOutput::shared()
{
    return slot.get([] { return std::make_unique<PulseSoundOutput>(); });
}

void SoundOutput::install(std::unique_ptr<SoundOutput> output) { slot.install(std::move(output)); }

} // namespace platform
