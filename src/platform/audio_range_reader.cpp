#include "platform/audio_range_reader.h"

#include "platform/ffmpeg_hold.h"
#include "platform/ffmpeg_library.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace platform {

namespace {

// Only reached under a FfmpegHold that is ok(): open() checks it first.
const Ffmpeg &loadedFfmpeg()
{
    return *ffmpeg();
}

// AAC frames overlap their neighbours: a decoder started right at the wanted packet gets its
// first frame wrong. Seeking this much earlier and dropping the surplus gives exact samples.
constexpr qint64 preRollFrames = 4096;

} // namespace

struct AudioRangeReader::Impl {
    // First: the libraries stay open until everything below is freed. Without it, a reader
    // opened while no file was being written could see them closed under it once the
    // program had rested.
    FfmpegHold hold;
    AVFormatContext *input = nullptr;
    AVCodecContext *codec = nullptr;
    SwrContext *converter = nullptr;
    AVPacket *packet = nullptr;
    AVFrame *frame = nullptr;
    int stream = -1;
    double secondsPerTick = 0;
    int rate = 0;
    int channels = 0;
    std::optional<qint64> length;

    std::vector<float> pending; // decoded, interleaved, not yet handed out
    size_t pendingAt = 0; // samples of `pending` already handed out
    qint64 position = 0; // the frame the next decoded sample stands at
    qint64 skipUntil = 0; // samples before this frame are dropped
    bool started = false;
    bool drained = false; // the decoder was told the input ended
    bool ended = false;

    ~Impl()
    {
        if (!hold.ok())
            return;
        loadedFfmpeg().av_frame_free(&frame);
        loadedFfmpeg().av_packet_free(&packet);
        loadedFfmpeg().swr_free(&converter);
        loadedFfmpeg().avcodec_free_context(&codec);
        loadedFfmpeg().avformat_close_input(&input);
    }

    bool openConverter()
    {
        AVChannelLayout out;
        loadedFfmpeg().av_channel_layout_default(&out, channels);
        const int made = loadedFfmpeg().swr_alloc_set_opts2(&converter, &out, AV_SAMPLE_FMT_FLT, rate,
            &codec->ch_layout, codec->sample_fmt, codec->sample_rate, 0, nullptr);
        loadedFfmpeg().av_channel_layout_uninit(&out);
        return made >= 0 && loadedFfmpeg().swr_init(converter) >= 0;
    }

    // The decoded frame converted and kept from `skipUntil` on.
    bool keep(const AVFrame &decoded)
    {
        const int64_t stamp
            = decoded.best_effort_timestamp != AV_NOPTS_VALUE ? decoded.best_effort_timestamp : decoded.pts;
        if (stamp != AV_NOPTS_VALUE)
            position = std::llround(double(stamp) * secondsPerTick * rate);
        const int count = decoded.nb_samples;
        std::vector<float> converted(size_t(count) * size_t(channels));
        auto *out = reinterpret_cast<uint8_t *>(converted.data());
        const int made = loadedFfmpeg().swr_convert(
            converter, &out, count, const_cast<const uint8_t **>(decoded.extended_data), count);
        if (made < 0)
            return false;
        const qint64 first = position;
        position += made;
        const qint64 dropped = std::clamp<qint64>(skipUntil - first, 0, made);
        pending.assign(converted.begin() + ptrdiff_t(dropped * channels),
            converted.begin() + ptrdiff_t(qint64(made) * channels));
        pendingAt = 0;
        return true;
    }

    // One more decoded frame into `pending`: 1 when one came, 0 at the end, −1 on a failure.
    int decodeMore()
    {
        for (;;) {
            const int got = loadedFfmpeg().avcodec_receive_frame(codec, frame);
            if (got >= 0) {
                const bool kept = keep(*frame);
                loadedFfmpeg().av_frame_unref(frame);
                if (!kept)
                    return -1;
                if (pending.empty())
                    continue;
                return 1;
            }
            if (got == AVERROR_EOF)
                return 0;
            if (got != AVERROR(EAGAIN))
                return 0; // a damaged packet: what came before it stands
            if (drained)
                return 0;
            // The demuxer's failures all mean the readable audio ended here: a recording
            // cut by a crash has a truncated last packet, not a broken middle.
            if (loadedFfmpeg().av_read_frame(input, packet) < 0) {
                drained = true;
                loadedFfmpeg().avcodec_send_packet(codec, nullptr);
                continue;
            }
            const bool ours = packet->stream_index == stream;
            const int sent = ours ? loadedFfmpeg().avcodec_send_packet(codec, packet) : 0;
            loadedFfmpeg().av_packet_unref(packet);
            if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_INVALIDDATA)
                return 0;
        }
    }
};

AudioRangeReader::AudioRangeReader(std::unique_ptr<Impl> impl)
    : d_(std::move(impl))
{
}

AudioRangeReader::~AudioRangeReader() = default;

std::unique_ptr<AudioRangeReader> AudioRangeReader::open(const QString &path)
{
    // Only ever a plain file that exists: FFmpeg would also take URLs and protocol prefixes.
    if (!QFile::exists(path))
        return nullptr;
    auto d = std::make_unique<Impl>();
    if (!d->hold.ok())
        return nullptr;
    const QByteArray url = QByteArrayLiteral("file:") + QFile::encodeName(path);
    if (loadedFfmpeg().avformat_open_input(&d->input, url.constData(), nullptr, nullptr) < 0)
        return nullptr;
    const AVCodec *decoder = nullptr;
    d->stream = loadedFfmpeg().av_find_best_stream(d->input, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (d->stream < 0 || !decoder) {
        // A container whose header leaves the codec out is read further once.
        if (loadedFfmpeg().avformat_find_stream_info(d->input, nullptr) < 0)
            return nullptr;
        d->stream = loadedFfmpeg().av_find_best_stream(d->input, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
        if (d->stream < 0 || !decoder)
            return nullptr;
    }
    const AVStream *stream = d->input->streams[d->stream];
    d->codec = loadedFfmpeg().avcodec_alloc_context3(decoder);
    if (!d->codec || loadedFfmpeg().avcodec_parameters_to_context(d->codec, stream->codecpar) < 0)
        return nullptr;
    // With the packets' time base the decoder moves a frame's stamp past the priming it
    // drops, so stamps count from the first real sample.
    d->codec->pkt_timebase = stream->time_base;
    if (loadedFfmpeg().avcodec_open2(d->codec, decoder, nullptr) < 0)
        return nullptr;
    d->rate = d->codec->sample_rate;
    d->channels = d->codec->ch_layout.nb_channels;
    if (d->rate <= 0 || d->channels <= 0 || d->channels > 8)
        return nullptr;
    d->secondsPerTick = av_q2d(stream->time_base);
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        d->length = std::llround(double(stream->duration) * d->secondsPerTick * d->rate);
    else if (d->input->duration != AV_NOPTS_VALUE && d->input->duration > 0)
        d->length = std::llround(double(d->input->duration) / AV_TIME_BASE * d->rate);
    d->packet = loadedFfmpeg().av_packet_alloc();
    d->frame = loadedFfmpeg().av_frame_alloc();
    if (!d->packet || !d->frame || !d->openConverter())
        return nullptr;
    return std::unique_ptr<AudioRangeReader>(new AudioRangeReader(std::move(d)));
}

int AudioRangeReader::rate() const
{
    return d_->rate;
}

int AudioRangeReader::channels() const
{
    return d_->channels;
}

std::optional<qint64> AudioRangeReader::frames() const
{
    return d_->length;
}

std::optional<qint64> AudioRangeReader::countFrames()
{
    if (d_->started)
        return std::nullopt;
    d_->started = true;
    d_->ended = true; // the packets are spent: nothing is left to read
    int64_t end = AV_NOPTS_VALUE;
    while (loadedFfmpeg().av_read_frame(d_->input, d_->packet) >= 0) {
        if (d_->packet->stream_index == d_->stream && d_->packet->pts != AV_NOPTS_VALUE)
            end = std::max<int64_t>(end == AV_NOPTS_VALUE ? 0 : end, d_->packet->pts + d_->packet->duration);
        loadedFfmpeg().av_packet_unref(d_->packet);
    }
    if (end == AV_NOPTS_VALUE)
        return std::nullopt;
    return std::llround(double(end) * d_->secondsPerTick * d_->rate);
}

bool AudioRangeReader::seek(qint64 frame)
{
    if (d_->started || frame < 0)
        return false;
    d_->skipUntil = frame;
    // Close to the start, decoding from the start and dropping costs less than a seek.
    if (frame <= preRollFrames)
        return true;
    const double seconds = double(frame - preRollFrames) / d_->rate;
    const auto stamp = static_cast<int64_t>(std::floor(seconds / d_->secondsPerTick));
    if (loadedFfmpeg().av_seek_frame(d_->input, d_->stream, stamp, AVSEEK_FLAG_BACKWARD) < 0) {
        // Nothing was read yet: decoding from the start and dropping still lands exactly.
        return true;
    }
    loadedFfmpeg().avcodec_flush_buffers(d_->codec);
    return true;
}

qint64 AudioRangeReader::read(float *out, qint64 count)
{
    d_->started = true;
    qint64 done = 0;
    const auto channels = size_t(d_->channels);
    while (done < count) {
        if (d_->pendingAt >= d_->pending.size()) {
            if (d_->ended)
                break;
            const int more = d_->decodeMore();
            if (more < 0)
                return -1;
            if (more == 0) {
                d_->ended = true;
                break;
            }
        }
        const size_t available = (d_->pending.size() - d_->pendingAt) / channels;
        const size_t taken = std::min(available, size_t(count - done));
        std::memcpy(out + size_t(done) * channels, d_->pending.data() + d_->pendingAt,
            taken * channels * sizeof(float));
        d_->pendingAt += taken * channels;
        done += qint64(taken);
    }
    return done;
}

} // namespace platform
