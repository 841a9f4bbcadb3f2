#include "platform/pulse_audio_capture.h"

#include "platform/pulse_library.h"

#include "platform/platform_log.h"
#include "platform/pulse_connection.h"
#include "platform/shared_slot.h"

#include <QByteArray>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <utility>

namespace platform {

namespace {

SharedSlot<AudioCaptureSources> slot;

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
    bool start(const SourceFacts &source)
    {
        {
            PulseConnection::Lock lock(*connection_);
            pa_context *context = connection_->contextLocked();
            if (!context || !connection_->readyLocked())
                return false;
            format_ = {PA_SAMPLE_FLOAT32LE, source.sampleFormat.rate, source.sampleFormat.channels};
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
            const auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE);
            started_ = std::chrono::steady_clock::now();
            if (pulse().pa_stream_connect_record(stream_, source.name.constData(), &buffer, flags) < 0) {
                stopLocked();
                return false;
            }
        }
        connection_->waitFor([this] { return state_ != Opening; }, openLimit);
        if (state_ == Running)
            return true;
        stop();
        return false;
    }

    void stop() override
    {
        PulseConnection::Lock lock(*connection_);
        stopLocked();
    }

private:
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

    static void onState(pa_stream *stream, void *userdata)
    {
        auto *self = static_cast<PulseCapture *>(userdata);
        const pa_stream_state_t state = pulse().pa_stream_get_state(stream);
        if (state == PA_STREAM_READY)
            self->state_ = Running;
        else if (!PA_STREAM_IS_GOOD(state))
            self->state_ = Failed;
        self->connection_->notify();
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
            // A hole (no data) is a gap in the stream, not silence we heard: skip it.
            if (data && bytes >= frameBytes)
                self->handOn(static_cast<const float *>(data), bytes / frameBytes);
            pulse().pa_stream_drop(stream);
        }
    }

    // A source may hand over, at once, sound it kept from before the stream opened (a FIFO
    // microphone passes on all its writer queued): a capture holds only what was heard since
    // it started, so audio beyond the time elapsed is dropped, oldest first.
    void handOn(const float *first, size_t frames)
    {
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
        const size_t channels = format_.channels;
        const float *from = first + (frames - kept) * channels;
        receive_({std::vector<float>(from, from + kept * channels), int(channels), int(format_.rate)});
    }

    std::shared_ptr<PulseConnection> connection_;
    AudioCaptureSources::Receiver receive_;
    pa_sample_spec format_{};
    pa_stream *stream_ = nullptr;
    std::atomic<int> state_{Opening};
    std::chrono::steady_clock::time_point started_;
    quint64 framesPassed_ = 0; // loop thread
    bool dropReported_ = false; // loop thread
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
    if (!capture->start(facts))
        return nullptr;
    return capture;
}

AudioCaptureSources &AudioCaptureSources::shared()
{
    return slot.get([] { return std::make_unique<PulseAudioCaptureSources>(); });
}

void AudioCaptureSources::install(std::unique_ptr<AudioCaptureSources> sources)
{
    slot.install(std::move(sources));
}

} // namespace platform
