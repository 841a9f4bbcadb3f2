/*
 * Plays short sounds, each as a fresh low-latency playback stream on the shared sound-server
 * connection. A PulsePlayer holds one decoded sound. play() stops any current stream and waits for
 * the ready connection, then startLocked() opens the stream. When the stream turns ready,
 * onStreamState() writes every sample, triggers and drains; onDrained(), or a failed or terminated
 * state, stops it. Nothing is reported when a sound ends. prepare() only asks the connection for
 * its context under the lock, ahead of any play.
 */
#include "platform/pulse_sound_output.h"

#include "platform/pulse_library.h"

#include "platform/pulse_connection.h"
#include "platform/shared_slot.h"
#include "platform/wav_pcm.h"

#include <utility>

namespace platform {

namespace {

// Storage behind SoundOutput::shared() and install(); shared() hands it a factory that makes a
// PulseSoundOutput.
SharedSlot<SoundOutput> soundOutputSlot;

// Turned into bytes for the sound's format: 48000 Hz stereo 16-bit is 192000 bytes a second, so 30
// ms is 5760 bytes.
constexpr pa_usec_t targetLatencyUs = 30 * 1000;

class PulsePlayer final : public SoundPlayer {
public:
    // The name is converted to UTF-8 once and used as both the stream name and the media name.
    PulsePlayer(std::shared_ptr<PulseConnection> connection, QString name, WavPcm pcm)
        : connection_(std::move(connection))
        , name_(name.toUtf8())
        , pcm_(std::move(pcm))
    {
    }

    ~PulsePlayer() override
    {
        // Stopping under the lock keeps the loop thread from calling into this player while it is
        // destroyed.
        PulseConnection::Lock lock(*connection_);
        stopLocked();
    }

    void prepare() override
    {
        PulseConnection::Lock lock(*connection_);
        connection_->contextLocked();
    }

    void rewind() override
    {
        PulseConnection::Lock lock(*connection_);
        // Only stops; since each play() writes the whole sound, the next play starts from the
        // beginning.
        stopLocked();
    }

    void play() override
    {
        PulseConnection::Lock lock(*connection_);
        // A second play() drops the earlier stream or the pending wait before starting again.
        stopLocked();
        // Only a ready callback is passed; there is no end to report.
        waiting_ = connection_->whenReadyLocked([this] {
            waiting_ = 0;
            startLocked();
        });
    }

private:
    // Loop thread or caller with the lock held, on a ready connection.
    void startLocked()
    {
        const pa_sample_spec format{PA_SAMPLE_S16LE, uint32_t(pcm_.rate), uint8_t(pcm_.channels)};
        pa_proplist *properties = pulse().pa_proplist_new();
        pulse().pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, "event");
        pulse().pa_proplist_sets(properties, PA_PROP_MEDIA_NAME, name_.constData());
        stream_ = pulse().pa_stream_new_with_proplist(
            connection_->contextLocked(), name_.constData(), &format, nullptr, properties);
        pulse().pa_proplist_free(properties);
        // If the stream cannot be made, the sound is simply not played.
        if (!stream_)
            return;
        pulse().pa_stream_set_state_callback(stream_, &PulsePlayer::onStreamState, this);
        // Ask for a short latency: the server's default (about 2 s of buffering) would let
        // the output render far ahead and delay the click the user expects at once.
        pa_buffer_attr buffer;
        // A value of (uint32_t)-1 leaves that field to the server; only tlength is set.
        buffer.maxlength = uint32_t(-1);
        buffer.tlength = uint32_t(pulse().pa_usec_to_bytes(targetLatencyUs, &format));
        buffer.prebuf = uint32_t(-1);
        buffer.minreq = uint32_t(-1);
        buffer.fragsize = uint32_t(-1);
        // PA_STREAM_ADJUST_LATENCY asks the server to honour tlength as the target latency; a
        // failed connect releases the stream.
        if (pulse().pa_stream_connect_playback(
                stream_, nullptr, &buffer, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr)
            < 0)
            stopLocked();
    }

    void stopLocked()
    {
        if (waiting_)
            connection_->forgetLocked(std::exchange(waiting_, 0));
        if (drain_) {
            pulse().pa_operation_cancel(drain_);
            pulse().pa_operation_unref(drain_);
            drain_ = nullptr;
        }
        if (stream_) {
            pulse().pa_stream_set_state_callback(stream_, nullptr, nullptr);
            pulse().pa_stream_disconnect(stream_);
            pulse().pa_stream_unref(stream_);
            stream_ = nullptr;
        }
    }

    static void onStreamState(pa_stream *stream, void *userdata)
    {
        auto *self = static_cast<PulsePlayer *>(userdata);
        if (stream != self->stream_)
            return;
        switch (pulse().pa_stream_get_state(stream)) {
        // Samples are written only once the stream is ready, never while it is still connecting.
        case PA_STREAM_READY:
            // The whole sound at once: a few tens of kilobytes at most, well within the
            // server's buffer. A sound shorter than the pre-buffer would wait for more data:
            // trigger starts it now. Then drain, and close once played.
            pulse().pa_stream_write(stream, self->pcm_.samples.constData(), size_t(self->pcm_.samples.size()),
                nullptr, 0, PA_SEEK_RELATIVE);
            if (pa_operation *trigger = pulse().pa_stream_trigger(stream, nullptr, nullptr))
                pulse().pa_operation_unref(trigger);
            self->drain_ = pulse().pa_stream_drain(stream, &PulsePlayer::onDrained, self);
            break;
        case PA_STREAM_FAILED:
        case PA_STREAM_TERMINATED:
            // A failed or killed stream is released, and its callback is detached first.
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
        pulse().pa_operation_unref(std::exchange(self->drain_, nullptr));
        self->stopLocked();
    }

    std::shared_ptr<PulseConnection> connection_;
    QByteArray name_;
    WavPcm pcm_;
    pa_stream *stream_ = nullptr;
    pa_operation *drain_ = nullptr;
    PulseConnection::Ticket waiting_ = 0;
};

} // namespace

PulseSoundOutput::PulseSoundOutput()
    : connection_(PulseConnection::shared())
{
}

PulseSoundOutput::~PulseSoundOutput() = default;

std::unique_ptr<SoundPlayer> PulseSoundOutput::makePlayer(const QString &name, const QByteArray &wav)
{
    std::optional<WavPcm> pcm = readWavPcm(wav);
    // Gives nullptr for data that does not read as WAV PCM or an unusable connection, so the
    // caller has no player.
    if (!pcm || !connection_->valid())
        return nullptr;
    return std::make_unique<PulsePlayer>(connection_, name, std::move(*pcm));
}

SoundOutput &SoundOutput::shared()
{
    return soundOutputSlot.get([] { return std::make_unique<PulseSoundOutput>(); });
}

void SoundOutput::install(std::unique_ptr<SoundOutput> output)
{
    soundOutputSlot.install(std::move(output));
}

} // namespace platform
