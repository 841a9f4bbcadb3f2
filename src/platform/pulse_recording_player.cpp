/*
 * Plays one decoded recording through a single playback stream on the shared sound-server
 * connection, and reports the end of that playback once. play() decodes the whole file and calls
 * start(), which waits for the connection to be ready. startLocked() then opens the stream,
 * onWritable() feeds it whole frames until everything is written and then drains, and onDrained()
 * or a failed or terminated stream state leads to endLocked(). Members named ...Locked expect the
 * connection's lock to be held. stopLocked() detaches the stream callbacks before releasing the
 * stream, and the end notice is queued to a QObject made on the constructing thread.
 */
#include "platform/pulse_recording_player.h"

#include "platform/pulse_library.h"

#include "platform/audio_file_decoder.h"
#include "platform/pulse_connection.h"
#include "platform/shared_slot.h"

#include <QMetaObject>
#include <QObject>

#include <utility>

namespace platform {

namespace {

// Storage behind RecordingPlayer::shared() and install(); shared() hands it a factory that makes a
// PulseRecordingPlayer.
SharedSlot<RecordingPlayer> recordingPlayerSlot;

class PulsePlayback final : public RecordingPlayback {
public:
    // notifier_ is created on the constructing thread, so finished_ later runs in that thread's
    // event loop.
    PulsePlayback(std::shared_ptr<PulseConnection> connection, WavPcm pcm, std::function<void()> finished)
        : connection_(std::move(connection))
        , pcm_(std::move(pcm))
        , finished_(std::move(finished))
        , notifier_(new QObject)
    {
    }

    ~PulsePlayback() override
    {
        {
            // Stopping under the lock keeps the loop thread from running a stream callback on this
            // object while it is torn down.
            PulseConnection::Lock lock(*connection_);
            stopLocked();
        }
        // Any end notice already posted goes with the object it was posted to.
        delete notifier_;
    }

    void start()
    {
        PulseConnection::Lock lock(*connection_);
        // The ticket lets stopLocked() forget the wait if the playback is dropped before the
        // connection answers. Both callbacks zero it first because the wait is used up once either
        // fires; the second callback ends the playback when no connection comes.
        waiting_ = connection_->whenReadyLocked(
            [this] {
                waiting_ = 0;
                startLocked();
            },
            [this] {
                waiting_ = 0;
                endLocked();
            });
    }

    void startLocked()
    {
        // Samples are 16-bit little-endian at the recording's rate and channel count; a spec the
        // library rejects, such as zero channels, ends the playback at once.
        const pa_sample_spec format{PA_SAMPLE_S16LE, uint32_t(pcm_.rate), uint8_t(pcm_.channels)};
        if (!pulse().pa_sample_spec_valid(&format)) {
            endLocked();
            return;
        }
        pa_proplist *properties = pulse().pa_proplist_new();
        pulse().pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, "music");
        pulse().pa_proplist_sets(properties, PA_PROP_MEDIA_NAME, "Parlio");
        stream_ = pulse().pa_stream_new_with_proplist(
            connection_->contextLocked(), "Parlio", &format, nullptr, properties);
        pulse().pa_proplist_free(properties);
        if (!stream_) {
            endLocked();
            return;
        }
        // Both callbacks carry this; stopLocked() clears them before the stream is unreferenced.
        pulse().pa_stream_set_state_callback(stream_, &PulsePlayback::onStreamState, this);
        pulse().pa_stream_set_write_callback(stream_, &PulsePlayback::onWritable, this);
        // Null device and buffer attributes leave the sink and buffering to the server; a failed
        // connect ends the playback right away.
        if (pulse().pa_stream_connect_playback(stream_, nullptr, nullptr, PA_STREAM_NOFLAGS, nullptr, nullptr)
            < 0)
            endLocked();
    }

    // The playback is over, heard to the end or not (a server that is gone, a stream that
    // failed or was killed): the stream goes and the end is reported once, later, on the
    // caller's thread, so whoever shows "playing" returns to rest.
    void endLocked()
    {
        stopLocked();
        // Later calls, such as a failed state after a drain, still stop but post nothing more.
        if (std::exchange(ended_, true))
            return;
        // The destructor takes the loop's lock before deleting the notifier, so it is alive
        // here; the notice is delivered on the notifier's (the caller's) thread.
        QMetaObject::invokeMethod(notifier_, finished_, Qt::QueuedConnection);
    }

    void stopLocked()
    {
        // Forgetting a pending ready-wait first means it cannot open a stream after the stop.
        if (waiting_)
            connection_->forgetLocked(std::exchange(waiting_, 0));
        if (drain_) {
            pulse().pa_operation_cancel(drain_);
            pulse().pa_operation_unref(drain_);
            drain_ = nullptr;
        }
        if (stream_) {
            pulse().pa_stream_set_state_callback(stream_, nullptr, nullptr);
            pulse().pa_stream_set_write_callback(stream_, nullptr, nullptr);
            pulse().pa_stream_disconnect(stream_);
            pulse().pa_stream_unref(stream_);
            stream_ = nullptr;
        }
    }

private:
    static void onStreamState(pa_stream *stream, void *userdata)
    {
        auto *self = static_cast<PulsePlayback *>(userdata);
        // Calls for a stream that is no longer the current one are ignored.
        if (stream != self->stream_)
            return;
        const pa_stream_state_t state = pulse().pa_stream_get_state(stream);
        if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED)
            self->endLocked();
    }

    // Feeds what the server asks for; once everything is written, drains and reports the end.
    static void onWritable(pa_stream *stream, size_t wanted, void *userdata)
    {
        auto *self = static_cast<PulsePlayback *>(userdata);
        if (stream != self->stream_ || self->drain_)
            return;
        // Worked case: stereo gives frame = 4 bytes; with 10000 bytes left and 4098 wanted, chunk
        // is 4098 trimmed to 4096, so only whole frames are written.
        const qsizetype left = self->pcm_.samples.size() - self->written_;
        const qsizetype frame = qsizetype(self->pcm_.channels) * 2;
        qsizetype chunk = std::min<qsizetype>(left, qsizetype(wanted));
        chunk -= chunk % frame;
        if (chunk > 0) {
            pulse().pa_stream_write(stream, self->pcm_.samples.constData() + self->written_, size_t(chunk),
                nullptr, 0, PA_SEEK_RELATIVE);
            self->written_ += chunk;
        }
        // True once less than one frame remains. With 10000 bytes and 10000 written, 10004 >
        // 10000. Any trailing partial frame is left unwritten.
        if (self->written_ + frame > self->pcm_.samples.size()) {
            // A recording shorter than the pre-buffer would wait for more data: start it now.
            if (pa_operation *trigger = pulse().pa_stream_trigger(stream, nullptr, nullptr))
                pulse().pa_operation_unref(trigger);
            // A non-null drain_ also makes later write requests return at once (see the check at
            // the top).
            self->drain_ = pulse().pa_stream_drain(stream, &PulsePlayback::onDrained, self);
        }
    }

    static void onDrained(pa_stream *stream, int, void *userdata)
    {
        auto *self = static_cast<PulsePlayback *>(userdata);
        if (stream != self->stream_)
            return;
        // The drain has completed, so it is released rather than cancelled.
        pulse().pa_operation_unref(std::exchange(self->drain_, nullptr));
        self->endLocked();
    }

    std::shared_ptr<PulseConnection> connection_;
    WavPcm pcm_;
    std::function<void()> finished_;
    QObject *notifier_;
    pa_stream *stream_ = nullptr;
    pa_operation *drain_ = nullptr;
    // Bytes of pcm_.samples already handed to the server.
    qsizetype written_ = 0;
    // Zero when no ready-wait is pending.
    PulseConnection::Ticket waiting_ = 0;
    // Set by the first endLocked() call.
    bool ended_ = false;
};

} // namespace

PulseRecordingPlayer::PulseRecordingPlayer()
    : connection_(PulseConnection::shared())
{
}

PulseRecordingPlayer::~PulseRecordingPlayer() = default;

std::unique_ptr<RecordingPlayback> PulseRecordingPlayer::play(
    const QString &path, std::function<void()> finished)
{
    // An undecodable file or an unusable connection gives nullptr, and finished is never called.
    std::optional<WavPcm> pcm = decodeAudioFile(path);
    if (!pcm || !connection_->valid())
        return nullptr;
    // The caller owns the playback; dropping it stops the stream and deletes the notifier together
    // with any queued notice.
    auto playback = std::make_unique<PulsePlayback>(connection_, std::move(*pcm), std::move(finished));
    playback->start();
    return playback;
}

RecordingPlayer &RecordingPlayer::shared()
{
    return recordingPlayerSlot.get([] { return std::make_unique<PulseRecordingPlayer>(); });
}

void RecordingPlayer::install(std::unique_ptr<RecordingPlayer> player)
{
    recordingPlayerSlot.install(std::move(player));
}

} // namespace platform
