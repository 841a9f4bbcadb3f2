#include "platform/pulse_audio_capture.h"

#include "platform/pulse_library.h"

#include "platform/platform_log.h"
#include "platform/pulse_connection.h"
#include "platform/shared_slot.h"

#include <QByteArray>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <utility>

namespace platform {

namespace {

SharedSlot<AudioCaptureSources> audioCaptureSourcesSlot;

// Connecting, finding the source and starting its stream each take a round trip or two on
// a healthy server; a wedged one must not hold up a recording's start for long.
constexpr std::chrono::milliseconds openLimit{1000};
constexpr pa_usec_t stretchUs = 20 * 1000;
// How far the audio handed over may run ahead of the time the stream has been open: the
// server's stretches and scheduling, and a sound card's clock a little fast (1 %), never a
// real microphone's sound.
constexpr std::chrono::milliseconds aheadLimit{50};
constexpr quint64 clockTolerancePercent = 1;

enum StreamState : int { Opening = 0, Running = 1, Failed = 2 };

struct SourceFacts {
    QByteArray name;
    pa_sample_spec sampleFormat{};
    bool found = false;
};

void onSourceInfo(pa_context *, const pa_source_info *info, int eol, void *userdata)
{
    auto *facts = static_cast<SourceFacts *>(userdata);
    if (eol != 0 || !info || !info->name)
        return;
    facts->name = QByteArray(info->name);
    facts->sampleFormat = info->sample_spec;
    facts->found = true;
}

class PulseCapture final : public AudioCapture {
public:
    PulseCapture(std::shared_ptr<PulseConnection> connection, AudioCaptureSources::Receiver receive)
        : connection_(std::move(connection))
        , receive_(std::move(receive))
    {
    }

    ~PulseCapture() override { stop(); }

    // Creates and connects the stream, then waits until it runs or fails.
    bool start(const SourceFacts &source, int askedRate)
    {
        {
            PulseConnection::Lock lock(*connection_);
            if (!connectLocked(source, askedRate))
                return false;
        }
        connection_->waitFor([this] { return state_ != Opening; }, openLimit);
        if (state_ == Running)
            return true;
        stop();
        return false;
    }

    // With the lock held: creates the stream and asks the server to connect it, without
    // waiting (the loop's thread may call it). `askedRate` 0 keeps the source's own rate.
    bool connectLocked(const SourceFacts &source, int askedRate)
    {
        pa_context *context = connection_->contextLocked();
        if (!context || !connection_->readyLocked())
            return false;
        format_ = {PA_SAMPLE_FLOAT32LE, askedRate > 0 ? uint32_t(askedRate) : source.sampleFormat.rate,
            source.sampleFormat.channels};
        if (!pulse().pa_sample_spec_valid(&format_))
            return false;
        pa_proplist *properties = pulse().pa_proplist_new();
        pulse().pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, "production");
        pulse().pa_proplist_sets(properties, PA_PROP_MEDIA_NAME, "Parlio");
        stream_ = pulse().pa_stream_new_with_proplist(context, "Parlio", &format_, nullptr, properties);
        pulse().pa_proplist_free(properties);
        if (!stream_)
            return false;
        pulse().pa_stream_set_state_callback(stream_, &PulseCapture::onState, this);
        pulse().pa_stream_set_read_callback(stream_, &PulseCapture::onReadable, this);
        // Short stretches: the level meter and the live pieces want audio as it comes,
        // not in the server's default two-second lumps.
        pa_buffer_attr buffer;
        buffer.maxlength = uint32_t(-1);
        buffer.tlength = uint32_t(-1);
        buffer.prebuf = uint32_t(-1);
        buffer.minreq = uint32_t(-1);
        buffer.fragsize = uint32_t(pulse().pa_usec_to_bytes(stretchUs, &format_));
        const auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE
            | PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE);
        started_ = std::chrono::steady_clock::now();
        if (pulse().pa_stream_connect_record(stream_, source.name.constData(), &buffer, flags) < 0) {
            stopLocked();
            return false;
        }
        return true;
    }

    // Loop thread, lock held: told when the stream starts running (true) or fails (false).
    std::function<void(bool running)> onStateLocked;
    // Whether sound handed over faster than time passed is dropped (see handOn). An output's
    // loopback starts with what the output still held, and keeps that lead: it is real sound
    // and stays, placed in time by the server's delay.
    bool trimEarly = true;

    void stop() override
    {
        PulseConnection::Lock lock(*connection_);
        stopLocked();
    }

    bool failed() const { return state_ == Failed; }

    void stopLocked()
    {
        if (!stream_)
            return;
        // Callbacks run under the loop's lock, which is held here: once they are cleared no
        // stretch can reach the receiver any more.
        pulse().pa_stream_set_state_callback(stream_, nullptr, nullptr);
        pulse().pa_stream_set_read_callback(stream_, nullptr, nullptr);
        pulse().pa_stream_disconnect(stream_);
        pulse().pa_stream_unref(stream_);
        stream_ = nullptr;
        state_ = Failed;
    }

private:
    static void onState(pa_stream *stream, void *userdata)
    {
        auto *self = static_cast<PulseCapture *>(userdata);
        const pa_stream_state_t state = pulse().pa_stream_get_state(stream);
        if (state == PA_STREAM_READY)
            self->state_ = Running;
        else if (!PA_STREAM_IS_GOOD(state))
            self->state_ = Failed;
        self->connection_->notify();
        if (self->onStateLocked && (state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state)))
            self->onStateLocked(state == PA_STREAM_READY);
    }

    // Loop thread: copy each fragment out of the server's buffer and hand it on.
    static void onReadable(pa_stream *stream, size_t, void *userdata)
    {
        auto *self = static_cast<PulseCapture *>(userdata);
        const size_t frameBytes = pulse().pa_frame_size(&self->format_);
        while (pulse().pa_stream_readable_size(stream) > 0) {
            const void *data = nullptr;
            size_t bytes = 0;
            if (pulse().pa_stream_peek(stream, &data, &bytes) < 0 || bytes == 0)
                return;
            // A hole (no data) is a gap in the stream, not silence we heard: it is told with
            // the next stretch, never handed on as sound.
            if (!data)
                self->missed_ += qint64(bytes / frameBytes);
            else if (bytes >= frameBytes)
                self->handOn(static_cast<const float *>(data), bytes / frameBytes);
            pulse().pa_stream_drop(stream);
        }
    }

    // A source may hand over, at once, sound it kept from before the stream opened (a FIFO
    // microphone passes on all its writer queued): a capture holds only what was heard since
    // it started, so audio beyond the time elapsed is dropped, oldest first.
    void handOn(const float *first, size_t frames)
    {
        if (!trimEarly)
            return receive(first, frames);
        const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now() - started_ + aheadLimit);
        const auto heard
            = quint64(elapsed.count()) * format_.rate * (100 + clockTolerancePercent) / 100 / 1'000'000;
        const quint64 room = heard > framesPassed_ ? heard - framesPassed_ : 0;
        const size_t kept = size_t(std::min<quint64>(frames, room));
        if (kept < frames && !dropReported_) {
            dropReported_ = true;
            qCInfo(platformLog, "Parlio : son d'avant l'ouverture du micro écarté (%llu trames)",
                qulonglong(frames - kept));
        }
        if (kept == 0)
            return;
        framesPassed_ += kept;
        receive(first + (frames - kept) * format_.channels, kept);
    }

    void receive(const float *from, size_t kept)
    {
        const size_t channels = format_.channels;
        // The server's timing says how long the newest frame waited in its buffers.
        pa_usec_t latency = 0;
        int negative = 0;
        double delay = 0;
        if (stream_ && pulse().pa_stream_get_latency(stream_, &latency, &negative) == 0 && !negative)
            delay = double(latency) / 1e6;
        receive_({std::vector<float>(from, from + kept * channels), int(channels), int(format_.rate),
            std::exchange(missed_, 0), delay});
    }

    std::shared_ptr<PulseConnection> connection_;
    AudioCaptureSources::Receiver receive_;
    pa_sample_spec format_{};
    pa_stream *stream_ = nullptr;
    std::atomic<int> state_{Opening};
    std::chrono::steady_clock::time_point started_;
    quint64 framesPassed_ = 0; // loop thread
    bool dropReported_ = false; // loop thread
    qint64 missed_ = 0; // loop thread: hole frames not told yet
};

// The capture of the default output: the monitor of the server's default sink, moved to the
// monitor of the new default when the default changes, when the sink in use goes away and
// when the server comes back after a restart. Everything but `outcome_` is touched on the
// loop's thread or with the loop's lock held.
class FollowingCapture final : public AudioCapture {
public:
    FollowingCapture(std::shared_ptr<PulseConnection> connection, AudioCaptureSources::Receiver receive)
        : connection_(std::move(connection))
        , receive_(std::move(receive))
    {
    }

    ~FollowingCapture() override { stop(); }

    // Finds the default output and waits until its monitor's stream runs.
    bool start()
    {
        {
            PulseConnection::Lock lock(*connection_);
            const int mask = PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SERVER;
            subscription_ = connection_->subscribeLocked(mask, [this](int event, std::uint32_t) {
                const int facility = event & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
                const int type = event & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
                // A sink's own changes (volume, state) come often and move nothing.
                if (facility == PA_SUBSCRIPTION_EVENT_SERVER || type != PA_SUBSCRIPTION_EVENT_CHANGE)
                    resolveLocked();
            });
            watchLossLocked();
            resolveLocked();
        }
        connection_->waitFor([this] { return outcome_ != Opening; }, 2 * openLimit);
        if (outcome_ == Running)
            return true;
        stop();
        return false;
    }

    void stop() override
    {
        PulseConnection::Lock lock(*connection_);
        if (stopped_)
            return;
        stopped_ = true;
        if (subscription_)
            connection_->forgetSubscriptionLocked(std::exchange(subscription_, 0));
        if (lossTicket_)
            connection_->forgetLossLocked(std::exchange(lossTicket_, 0));
        if (readyTicket_)
            connection_->forgetLocked(std::exchange(readyTicket_, 0));
        cancelOperationLocked();
        if (timer_) {
            if (pa_mainloop_api *api = connection_->apiLocked())
                api->time_free(timer_);
            timer_ = nullptr;
        }
        dropStreamLocked();
    }

private:
    static constexpr std::chrono::milliseconds retryPause{500};
    static constexpr std::chrono::milliseconds afterFailure{50};

    // Asks the server which output is the default and moves there when it is not the one
    // captured (or the stream in use failed). Several asks while one is under way make one
    // more round after it.
    void resolveLocked()
    {
        if (stopped_)
            return;
        if (operation_) {
            again_ = true;
            return;
        }
        if (!connection_->readyLocked()) {
            if (!readyTicket_) {
                readyTicket_ = connection_->whenReadyLocked(
                    [this] {
                        readyTicket_ = 0;
                        watchLossLocked();
                        resolveLocked();
                    },
                    [this] {
                        readyTicket_ = 0;
                        retryLaterLocked(retryPause);
                    });
            }
            return;
        }
        operation_ = pulse().pa_context_get_server_info(connection_->contextLocked(), &onServer, this);
        if (!operation_)
            retryLaterLocked(retryPause);
    }

    static void onServer(pa_context *context, const pa_server_info *info, void *userdata)
    {
        auto *self = static_cast<FollowingCapture *>(userdata);
        self->releaseOperationLocked();
        if (!info || !info->default_sink_name) {
            self->noOutputLocked();
            return;
        }
        self->found_ = {};
        self->operation_ = pulse().pa_context_get_sink_info_by_name(
            context, info->default_sink_name, &FollowingCapture::onSink, self);
        if (!self->operation_)
            self->retryLaterLocked(retryPause);
    }

    static void onSink(pa_context *, const pa_sink_info *info, int eol, void *userdata)
    {
        auto *self = static_cast<FollowingCapture *>(userdata);
        if (eol == 0) {
            if (info && info->monitor_source_name) {
                self->found_.name = QByteArray(info->monitor_source_name);
                self->found_.sampleFormat = info->sample_spec;
                self->found_.found = true;
            }
            return;
        }
        self->releaseOperationLocked();
        if (!self->found_.found) {
            self->noOutputLocked();
        } else if (!self->stream_ || self->stream_->failed() || self->monitor_ != self->found_.name) {
            self->moveToLocked(self->found_);
        }
        if (std::exchange(self->again_, false))
            self->resolveLocked();
    }

    void moveToLocked(const SourceFacts &monitor)
    {
        dropStreamLocked();
        monitor_ = monitor.name;
        stream_ = std::make_unique<PulseCapture>(
            connection_, [this](CapturedAudio audio) { deliverLocked(std::move(audio)); });
        stream_->trimEarly = false;
        stream_->onStateLocked = [this](bool running) {
            if (running) {
                outcome_ = Running;
                connection_->notify();
            } else {
                // Inside the stream's own callback: the stream is replaced a moment later.
                retryLaterLocked(afterFailure);
            }
        };
        if (!stream_->connectLocked(monitor, 0)) {
            dropStreamLocked();
            retryLaterLocked(retryPause);
        }
    }

    // No default output (or it vanished between two questions): a start fails; a running
    // capture waits for the server to announce one.
    void noOutputLocked()
    {
        if (outcome_ == Opening) {
            outcome_ = Failed;
            connection_->notify();
        }
    }

    void deliverLocked(CapturedAudio audio)
    {
        // Measured between hand-overs: a new loopback stream starts with a burst of what its
        // output held, whose stated delay is not yet the steady one, and which belongs after
        // the hole.
        const auto now = std::chrono::steady_clock::now();
        if (moved_ && audio.rate > 0 && audio.channels > 0) {
            const double lost = std::chrono::duration<double>(now - lastDelivery_).count();
            const auto frames = qint64(audio.samples.size() / size_t(audio.channels));
            const auto missed = qint64(lost * audio.rate) - frames;
            if (missed > 0)
                audio.missedFrames += missed;
        }
        moved_ = false;
        delivered_ = true;
        lastDelivery_ = now;
        receive_(std::move(audio));
    }

    void dropStreamLocked()
    {
        if (!stream_)
            return;
        stream_->stopLocked();
        stream_.reset();
        monitor_.clear();
        moved_ = delivered_;
    }

    void watchLossLocked()
    {
        if (lossTicket_ || stopped_)
            return;
        lossTicket_ = connection_->whenLostLocked([this] {
            lossTicket_ = 0;
            cancelOperationLocked();
            again_ = false;
            dropStreamLocked();
            retryLaterLocked(retryPause);
        });
    }

    void retryLaterLocked(std::chrono::milliseconds pause)
    {
        if (stopped_ || timer_)
            return;
        pa_mainloop_api *api = connection_->apiLocked();
        if (!api)
            return;
        timeval when{};
        pulse().pa_gettimeofday(&when);
        const auto micros = when.tv_usec + std::chrono::microseconds(pause).count();
        when.tv_sec += time_t(micros / 1'000'000);
        when.tv_usec = suseconds_t(micros % 1'000'000);
        timer_ = api->time_new(api, &when, &FollowingCapture::onTimer, this);
    }

    static void onTimer(pa_mainloop_api *api, pa_time_event *event, const timeval *, void *userdata)
    {
        auto *self = static_cast<FollowingCapture *>(userdata);
        api->time_free(event);
        self->timer_ = nullptr;
        self->resolveLocked();
    }

    // From the operation's own last callback: libpulse ends it; only our reference goes.
    void releaseOperationLocked()
    {
        if (operation_)
            pulse().pa_operation_unref(std::exchange(operation_, nullptr));
    }

    void cancelOperationLocked()
    {
        if (!operation_)
            return;
        pulse().pa_operation_cancel(operation_);
        pulse().pa_operation_unref(operation_);
        operation_ = nullptr;
    }

    std::shared_ptr<PulseConnection> connection_;
    AudioCaptureSources::Receiver receive_;
    std::atomic<int> outcome_{Opening};
    bool stopped_ = false;
    PulseConnection::Ticket subscription_ = 0;
    PulseConnection::Ticket lossTicket_ = 0;
    PulseConnection::Ticket readyTicket_ = 0;
    pa_operation *operation_ = nullptr;
    bool again_ = false;
    pa_time_event *timer_ = nullptr;
    SourceFacts found_;
    QByteArray monitor_;
    std::unique_ptr<PulseCapture> stream_;
    bool delivered_ = false;
    bool moved_ = false;
    std::chrono::steady_clock::time_point lastDelivery_{};
};

} // namespace

PulseAudioCaptureSources::PulseAudioCaptureSources()
    : connection_(PulseConnection::shared())
{
}

PulseAudioCaptureSources::PulseAudioCaptureSources(std::shared_ptr<PulseConnection> connection)
    : connection_(std::move(connection))
{
}

PulseAudioCaptureSources::~PulseAudioCaptureSources() = default;

std::unique_ptr<AudioCapture> PulseAudioCaptureSources::open(std::optional<quint32> source, Receiver receive)
{
    if (!connection_->waitReady(openLimit))
        return nullptr;
    SourceFacts facts;
    const bool asked = connection_->run(
        [&](pa_context *context) {
            return source
                ? pulse().pa_context_get_source_info_by_index(context, *source, onSourceInfo, &facts)
                : pulse().pa_context_get_source_info_by_name(
                    context, "@DEFAULT_SOURCE@", onSourceInfo, &facts);
        },
        openLimit);
    if (!asked || !facts.found)
        return nullptr;
    auto capture = std::make_unique<PulseCapture>(connection_, std::move(receive));
    if (!capture->start(facts, askedRate_))
        return nullptr;
    return capture;
}

void PulseAudioCaptureSources::askRate(std::optional<int> rate)
{
    askedRate_ = rate.value_or(0);
}

std::unique_ptr<AudioCapture> PulseAudioCaptureSources::openDefaultOutput(Receiver receive)
{
    if (!connection_->waitReady(openLimit))
        return nullptr;
    auto capture = std::make_unique<FollowingCapture>(connection_, std::move(receive));
    if (!capture->start())
        return nullptr;
    return capture;
}

AudioCaptureSources &AudioCaptureSources::shared()
{
    return audioCaptureSourcesSlot.get([] { return std::make_unique<PulseAudioCaptureSources>(); });
}

void AudioCaptureSources::install(std::unique_ptr<AudioCaptureSources> sources)
{
    audioCaptureSourcesSlot.install(std::move(sources));
}

} // namespace platform
