#include "platform/aac_stretch.h"

#include "platform/ffmpeg_hold.h"
#include "platform/ffmpeg_library.h"
#include "platform/private_file.h"

#include <QFile>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Only reached under a FfmpegHold that is ok(): open() checks it first.
const Ffmpeg &stretchFfmpeg()
{
    return *ffmpeg();
}

// The frames of one AAC-LC packet, when the container does not say.
constexpr qint64 packetFrames = 1024;
// Sought this much before the first wanted frame: the packet holding it and the one before
// are then both read, whatever the container's seek points.
constexpr qint64 seekMargin = 4 * packetFrames;

} // namespace

struct AacStretch::Impl {
    FfmpegHold hold; // first: the libraries outlive everything below
    AVFormatContext *input = nullptr;
    AVFormatContext *output = nullptr;
    AVPacket *packet = nullptr;
    int stream = -1;
    AVRational frameBase{1, 1}; // one tick per frame
    int rate = 0;
    int channels = 0;
    std::optional<qint64> length;
    bool used = false;

    ~Impl()
    {
        if (!hold.ok())
            return;
        stretchFfmpeg().av_packet_free(&packet);
        if (output) {
            stretchFfmpeg().avio_closep(&output->pb);
            stretchFfmpeg().avformat_free_context(output);
        }
        stretchFfmpeg().avformat_close_input(&input);
    }

    AVStream &source() const { return *input->streams[stream]; }

    // The packet's place in frames: where it starts and how many frames it decodes to.
    std::optional<std::pair<qint64, qint64>> placeOf(const AVPacket &read) const
    {
        const int64_t stamp = read.pts != AV_NOPTS_VALUE ? read.pts : read.dts;
        if (stamp == AV_NOPTS_VALUE)
            return std::nullopt;
        const double perTick = av_q2d(source().time_base) * rate;
        const qint64 start = std::llround(double(stamp) * perTick);
        const qint64 frames
            = read.duration > 0 ? std::llround(double(read.duration) * perTick) : packetFrames;
        return std::pair{start, std::max<qint64>(frames, 1)};
    }

    bool openOutput(const QString &destination)
    {
        if (stretchFfmpeg().avformat_alloc_output_context2(&output, nullptr, "ipod", nullptr) < 0 || !output)
            return false;
        AVStream *copied = stretchFfmpeg().avformat_new_stream(output, nullptr);
        if (!copied || stretchFfmpeg().avcodec_parameters_copy(copied->codecpar, source().codecpar) < 0)
            return false;
        copied->codecpar->codec_tag = 0;
        if (copied->codecpar->frame_size <= 0)
            copied->codecpar->frame_size = int(packetFrames);
        copied->time_base = frameBase;
        // Only ever a plain file, private from its creation: a name that looks like a
        // protocol stays a file name.
        const FreshPrivateFile file(destination);
        return file.ok()
            && stretchFfmpeg().avio_open(&output->pb, file.url().constData(), AVIO_FLAG_WRITE) >= 0
            && stretchFfmpeg().avformat_write_header(output, nullptr) >= 0;
    }

    // Positions the input a little before `first`; from the start when it cannot.
    void seekBefore(qint64 first)
    {
        if (first <= seekMargin)
            return;
        const double seconds = double(first - seekMargin) / rate;
        const auto stamp = static_cast<int64_t>(std::floor(seconds / av_q2d(source().time_base)));
        stretchFfmpeg().av_seek_frame(input, stream, stamp, AVSEEK_FLAG_BACKWARD);
    }
};

AacStretch::AacStretch(std::unique_ptr<Impl> impl)
    : d_(std::move(impl))
{
}

AacStretch::~AacStretch() = default;

std::unique_ptr<AacStretch> AacStretch::open(const QString &path)
{
    if (!QFile::exists(path))
        return nullptr;
    auto d = std::make_unique<Impl>();
    if (!d->hold.ok())
        return nullptr;
    const QByteArray url = QByteArrayLiteral("file:") + QFile::encodeName(path);
    if (stretchFfmpeg().avformat_open_input(&d->input, url.constData(), nullptr, nullptr) < 0)
        return nullptr;
    d->stream = stretchFfmpeg().av_find_best_stream(d->input, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (d->stream < 0)
        return nullptr;
    const AVCodecParameters &codec = *d->source().codecpar;
    // HE-AAC decodes to twice the rate its container states, and a stream without its
    // configuration cannot be copied into a file of its own: both are decoded instead.
    const bool plain = codec.profile == FF_PROFILE_AAC_LOW || codec.profile == FF_PROFILE_UNKNOWN;
    if (codec.codec_id != AV_CODEC_ID_AAC || !plain || codec.extradata_size <= 0)
        return nullptr;
    d->rate = codec.sample_rate;
    d->channels = codec.ch_layout.nb_channels;
    if (d->rate <= 0 || d->channels <= 0 || d->channels > 8)
        return nullptr;
    d->frameBase = AVRational{1, d->rate};
    const AVStream &stream = d->source();
    if (stream.duration != AV_NOPTS_VALUE && stream.duration > 0)
        d->length = std::llround(double(stream.duration) * av_q2d(stream.time_base) * d->rate);
    else if (d->input->duration != AV_NOPTS_VALUE && d->input->duration > 0)
        d->length = std::llround(double(d->input->duration) / AV_TIME_BASE * d->rate);
    d->packet = stretchFfmpeg().av_packet_alloc();
    if (!d->packet)
        return nullptr;
    return std::unique_ptr<AacStretch>(new AacStretch(std::move(d)));
}

int AacStretch::rate() const
{
    return d_->rate;
}

int AacStretch::channels() const
{
    return d_->channels;
}

std::optional<qint64> AacStretch::frames() const
{
    return d_->length;
}

bool AacStretch::copy(qint64 first, qint64 last, const QString &destination)
{
    if (d_->used || first < 0 || last <= first)
        return false;
    d_->used = true;
    QFile::remove(destination);
    if (!d_->openOutput(destination))
        return false;
    d_->seekBefore(first);
    AVPacket *packet = d_->packet;
    const AVRational outBase = d_->output->streams[0]->time_base;
    qint64 kept = 0; // frames of [first, last) written
    qint64 previousEnd = -1; // where the last packet read ended, to catch a step back
    bool failed = false;
    // The demuxer's failures all mean the readable audio ended here: a recording cut by a
    // crash has a truncated last fragment, not a broken middle.
    while (stretchFfmpeg().av_read_frame(d_->input, packet) >= 0) {
        if (packet->stream_index != d_->stream) {
            stretchFfmpeg().av_packet_unref(packet);
            continue;
        }
        const auto place = d_->placeOf(*packet);
        if (!place || (packet->flags & AV_PKT_FLAG_CORRUPT) || place->first < previousEnd - packetFrames) {
            stretchFfmpeg().av_packet_unref(packet);
            break;
        }
        const auto [start, frames] = *place;
        previousEnd = start + frames;
        // Before the packet that overlaps the first wanted frame's: not needed.
        if (start + frames + packetFrames <= first) {
            stretchFfmpeg().av_packet_unref(packet);
            continue;
        }
        if (start >= last) {
            stretchFfmpeg().av_packet_unref(packet);
            break;
        }
        kept += std::max<qint64>(0, std::min(start + frames, last) - std::max(start, first));
        // Times from the first wanted frame: what comes before it is negative, which the
        // edit list hides, and the last packet's length ends the file at `last`.
        packet->pts = start - first;
        packet->dts = packet->pts;
        packet->duration = std::min(frames, last - start);
        packet->pos = -1;
        packet->stream_index = 0;
        packet->flags &= ~AV_PKT_FLAG_DISCARD;
        stretchFfmpeg().av_packet_rescale_ts(packet, d_->frameBase, outBase);
        if (stretchFfmpeg().av_interleaved_write_frame(d_->output, packet) < 0) {
            stretchFfmpeg().av_packet_unref(packet);
            failed = true;
            break;
        }
    }
    stretchFfmpeg().av_packet_unref(packet);
    // The trailer holds the index without which the file cannot be read.
    failed = stretchFfmpeg().av_write_trailer(d_->output) < 0 || failed;
    failed = stretchFfmpeg().avio_closep(&d_->output->pb) < 0 || failed;
    return !failed && kept > 0;
}

} // namespace platform
