#include "platform/m4a_writer.h"

#include "platform/ffmpeg_hold.h"
#include "platform/ffmpeg_library.h"
#include "platform/private_file.h"

#include <QFile>

#include <algorithm>
#include <vector>

namespace platform {

namespace {

// Only reached under a FfmpegHold that is ok(): the entry points check it first.
const Ffmpeg &av()
{
    return *ffmpeg();
}

} // namespace

struct M4aWriter::Impl {
    FfmpegHold hold; // the libraries stay open while the file is written
    AVFormatContext *output = nullptr;
    AVCodecContext *codec = nullptr;
    AVStream *stream = nullptr;
    AVFrame *frame = nullptr;
    AVPacket *packet = nullptr;
    std::vector<float> pending; // interleaved, less than one encoder frame
    int64_t nextPts = 0;
    int channels = 1;
    bool headerWritten = false;
    bool finished = false;
    bool failed = false;

    ~Impl()
    {
        av().av_packet_free(&packet);
        av().av_frame_free(&frame);
        av().avcodec_free_context(&codec);
        if (output) {
            av().avio_closep(&output->pb);
            av().avformat_free_context(output);
        }
    }

    // Moves every packet the encoder has ready into the file.
    bool drain()
    {
        for (;;) {
            const int got = av().avcodec_receive_packet(codec, packet);
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
                return true;
            if (got < 0)
                return false;
            av().av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            const int written = av().av_interleaved_write_frame(output, packet);
            av().av_packet_unref(packet);
            if (written < 0)
                return false;
        }
    }

    // Encodes the first `frames` frames of `pending` as one encoder frame.
    bool encode(int frames)
    {
        av().av_frame_unref(frame);
        frame->nb_samples = frames;
        frame->format = codec->sample_fmt;
        frame->sample_rate = codec->sample_rate;
        if (av().av_channel_layout_copy(&frame->ch_layout, &codec->ch_layout) < 0
            || av().av_frame_get_buffer(frame, 0) < 0)
            return false;
        // The encoder takes planar floats: one plane per channel.
        for (int c = 0; c < channels; ++c) {
            auto *plane = reinterpret_cast<float *>(frame->extended_data[c]);
            for (int f = 0; f < frames; ++f)
                plane[f] = pending[size_t(f) * size_t(channels) + size_t(c)];
        }
        frame->pts = nextPts;
        nextPts += frames;
        pending.erase(pending.begin(), pending.begin() + ptrdiff_t(frames) * channels);
        return av().avcodec_send_frame(codec, frame) >= 0 && drain();
    }
};

M4aWriter::M4aWriter(std::unique_ptr<Impl> impl)
    : d_(std::move(impl))
{
}

M4aWriter::~M4aWriter()
{
    finish();
}

std::unique_ptr<M4aWriter> M4aWriter::create(
    const QString &path, int rate, int channels, int bitRate, Layout layout)
{
    if (rate <= 0 || channels <= 0 || channels > 8)
        return nullptr;
    auto d = std::make_unique<Impl>();
    if (!d->hold.ok())
        return nullptr;
    d->channels = channels;
    if (av().avformat_alloc_output_context2(&d->output, nullptr, "ipod", nullptr) < 0 || !d->output)
        return nullptr;
    const AVCodec *encoder = av().avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!encoder)
        return nullptr;
    d->codec = av().avcodec_alloc_context3(encoder);
    if (!d->codec)
        return nullptr;
    d->codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
    d->codec->sample_rate = rate;
    av().av_channel_layout_default(&d->codec->ch_layout, channels);
    d->codec->bit_rate = bitRate > 0 ? bitRate : 64000 * channels;
    d->codec->profile = FF_PROFILE_AAC_LOW;
    d->codec->time_base = AVRational{1, rate};
    if (d->output->oformat->flags & AVFMT_GLOBALHEADER)
        d->codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (av().avcodec_open2(d->codec, encoder, nullptr) < 0)
        return nullptr;
    d->stream = av().avformat_new_stream(d->output, nullptr);
    if (!d->stream || av().avcodec_parameters_from_context(d->stream->codecpar, d->codec) < 0)
        return nullptr;
    d->stream->time_base = AVRational{1, rate};
    d->frame = av().av_frame_alloc();
    d->packet = av().av_packet_alloc();
    if (!d->frame || !d->packet)
        return nullptr;
    // Only ever a plain file, made private before FFmpeg opens it (its own open gives the
    // umask's 0644): recordings are the user's voice. The name FFmpeg gets is a plain file
    // name, so a path that looks like a protocol ("pipe:", "http:") stays a file.
    const FreshPrivateFile file(path);
    if (!file.ok() || av().avio_open(&d->output->pb, file.url().constData(), AVIO_FLAG_WRITE) < 0)
        return nullptr;
    // A fragment per second of audio: FFmpeg's keyframe rule cuts none in an audio-only
    // file, so the length is what makes fragments. The empty first index and fragments
    // based on themselves are what a reader needs to find them in a file without a trailer.
    AVDictionary *options = nullptr;
    if (layout == Layout::Fragmented) {
        av().av_dict_set(&options, "movflags", "empty_moov+default_base_moof", 0);
        av().av_dict_set(&options, "frag_duration", "1000000", 0);
        // Each fragment goes to the file as it is cut. Otherwise the muxer's output buffer
        // (256 kB here, over half a minute of a meeting's audio) holds it, and a crash in the
        // first half minute leaves a file of its first 28 bytes, which nothing reads.
        d->output->flush_packets = 1;
    }
    const int header = av().avformat_write_header(d->output, &options);
    av().av_dict_free(&options);
    if (header < 0)
        return nullptr;
    d->headerWritten = true;
    return std::unique_ptr<M4aWriter>(new M4aWriter(std::move(d)));
}

bool M4aWriter::write(const float *samples, qsizetype frames)
{
    if (d_->finished || d_->failed)
        return false;
    if (frames <= 0)
        return true;
    d_->pending.insert(d_->pending.end(), samples, samples + frames * d_->channels);
    const int frameSize = d_->codec->frame_size > 0 ? d_->codec->frame_size : 1024;
    while (d_->pending.size() >= size_t(frameSize) * size_t(d_->channels)) {
        if (!d_->encode(frameSize)) {
            d_->failed = true;
            return false;
        }
    }
    return true;
}

bool M4aWriter::finish()
{
    if (d_->finished)
        return !d_->failed;
    d_->finished = true;
    if (!d_->failed && !d_->pending.empty())
        d_->failed = !d_->encode(int(d_->pending.size() / size_t(d_->channels)));
    // Flush the encoder's delay, then close the container: the trailer carries the index
    // and edit list without which the file cannot be read.
    if (av().avcodec_send_frame(d_->codec, nullptr) < 0 || !d_->drain())
        d_->failed = true;
    if (d_->headerWritten && av().av_write_trailer(d_->output) < 0)
        d_->failed = true;
    if (av().avio_closep(&d_->output->pb) < 0)
        d_->failed = true;
    return !d_->failed;
}

int M4aWriter::rate() const
{
    return d_->codec->sample_rate;
}

int M4aWriter::channels() const
{
    return d_->channels;
}

namespace {

// What the container says of its best audio stream; none without one. `seconds` stays 0 when
// the container gives no length.
std::optional<AudioFileFacts> factsOf(AVFormatContext &input)
{
    const int index = av().av_find_best_stream(&input, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (index < 0)
        return std::nullopt;
    const AVStream *stream = input.streams[index];
    AudioFileFacts found;
    found.codec = QString::fromLatin1(av().avcodec_get_name(stream->codecpar->codec_id));
    found.rate = stream->codecpar->sample_rate;
    found.channels = stream->codecpar->ch_layout.nb_channels;
    if (stream->duration != AV_NOPTS_VALUE)
        found.seconds = double(stream->duration) * av_q2d(stream->time_base);
    else if (input.duration != AV_NOPTS_VALUE)
        found.seconds = double(input.duration) / AV_TIME_BASE;
    return found;
}

} // namespace

std::optional<AudioFileFacts> probeAudioFile(const QString &path)
{
    const FfmpegHold hold;
    if (!QFile::exists(path) || !hold.ok())
        return std::nullopt;
    const QByteArray url = QByteArrayLiteral("file:") + QFile::encodeName(path);
    AVFormatContext *input = nullptr;
    if (av().avformat_open_input(&input, url.constData(), nullptr, nullptr) < 0)
        return std::nullopt;
    // MP4 and WAV headers say everything at once; reading the stream info decodes the first
    // packets, which costs a dictation's request several milliseconds. Only a container that
    // leaves something out is read further.
    std::optional<AudioFileFacts> facts = factsOf(*input);
    const bool complete = facts && facts->rate > 0 && facts->channels > 0 && facts->seconds > 0;
    if (!complete)
        facts = av().avformat_find_stream_info(input, nullptr) >= 0 ? factsOf(*input) : std::nullopt;
    av().avformat_close_input(&input);
    return facts;
}

} // namespace platform
