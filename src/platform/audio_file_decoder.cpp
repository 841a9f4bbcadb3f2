/*
 * Decodes a whole audio file through the loaded FFmpeg into one buffer of interleaved samples.
 * decode() opens the file, picks its best audio stream and opens a decoder for it, then passes
 * each packet of that stream through the decoder and a Converter that resamples and remixes to the
 * asked format, and at the end drains both. The three public entry points differ only in sample
 * format, channel choice and rate; floatAudio turns float bytes into a vector. Each FFmpeg object
 * sits in a unique_ptr whose freer calls through av(), so every early return releases it before
 * the FfmpegHold ends.
 */
#include "platform/audio_file_decoder.h"

#include "platform/ffmpeg_hold.h"
#include "platform/ffmpeg_library.h"

#include <QFile>

#include <memory>

namespace platform {

namespace {

// Only reached under a FfmpegHold that is ok(): the entry points take one first.
const Ffmpeg &av()
{
    return *ffmpeg();
}

// Each freer takes the pointer by value and hands over its address, as these FFmpeg free calls
// take a pointer to the pointer.
struct FormatCloser {
    void operator()(AVFormatContext *context) const { av().avformat_close_input(&context); }
};
struct CodecFreer {
    void operator()(AVCodecContext *context) const { av().avcodec_free_context(&context); }
};
struct PacketFreer {
    void operator()(AVPacket *packet) const { av().av_packet_free(&packet); }
};
struct FrameFreer {
    void operator()(AVFrame *frame) const { av().av_frame_free(&frame); }
};
struct ResamplerFreer {
    void operator()(SwrContext *context) const { av().swr_free(&context); }
};

// Converts decoded frames to interleaved samples of one format and appends them.
class Converter {
public:
    // Builds a resampler from the codec's own layout, format and rate to the asked ones. The two
    // layouts are released as soon as the context is made, and resampler_ takes the raw context
    // even when making it failed, so it is freed either way.
    bool open(const AVCodecContext &codec, int outRate, int outChannels, AVSampleFormat outFormat)
    {
        AVChannelLayout out;
        av().av_channel_layout_default(&out, outChannels);
        AVChannelLayout in;
        if (av().av_channel_layout_copy(&in, &codec.ch_layout) < 0)
            return false;
        SwrContext *raw = nullptr;
        const int made = av().swr_alloc_set_opts2(
            &raw, &out, outFormat, outRate, &in, codec.sample_fmt, codec.sample_rate, 0, nullptr);
        av().av_channel_layout_uninit(&out);
        av().av_channel_layout_uninit(&in);
        resampler_.reset(raw);
        channels_ = outChannels;
        sampleBytes_ = av().av_get_bytes_per_sample(outFormat);
        return made >= 0 && av().swr_init(raw) >= 0;
    }

    bool append(const AVFrame &frame, QByteArray &samples)
    {
        return convert(const_cast<const uint8_t **>(frame.extended_data), frame.nb_samples, samples);
    }

    // Hands out what a resampler still holds once the input has ended.
    bool flush(QByteArray &samples) { return convert(nullptr, 0, samples); }

private:
    bool convert(const uint8_t **in, int count, QByteArray &samples)
    {
        // The buffer grows by the most frames swr_get_out_samples allows for this input, then
        // shrinks to what was converted: for room 1024, 2 channels and 2-byte samples it grows by
        // 4096 bytes, and if 1000 frames come out it keeps 4000.
        const int room = av().swr_get_out_samples(resampler_.get(), count);
        // Nothing to hand out yet is not a failure.
        if (room <= 0)
            return true;
        const qsizetype start = samples.size();
        samples.resize(start + qsizetype(room) * channels_ * sampleBytes_);
        auto *out = reinterpret_cast<uint8_t *>(samples.data() + start);
        const int converted = av().swr_convert(resampler_.get(), &out, room, in, count);
        if (converted < 0) {
            // A failed conversion leaves the buffer as it was before the call.
            samples.resize(start);
            return false;
        }
        samples.resize(start + qsizetype(converted) * channels_ * sampleBytes_);
        return true;
    }

    std::unique_ptr<SwrContext, ResamplerFreer> resampler_;
    int channels_ = 1;
    int sampleBytes_ = 2;
};

// Pulls each frame the decoder has ready; EAGAIN (it wants another packet) and EOF (it has been
// flushed) both end the loop as success. Each frame is unreferenced before the next is received.
bool drainDecoder(AVCodecContext &codec, AVFrame &frame, Converter &converter, QByteArray &samples)
{
    for (;;) {
        const int got = av().avcodec_receive_frame(&codec, &frame);
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
            return true;
        if (got < 0)
            return false;
        const bool ok = converter.append(frame, samples);
        av().av_frame_unref(&frame);
        if (!ok)
            return false;
    }
}

struct Decoded {
    int rate = 0;
    int channels = 0;
    QByteArray samples;
};

// Decodes the file's best audio stream whole into interleaved samples of `format`, with the
// channel count `channelsFor` picks from the file's, at `rate` (0: the file's own).
std::optional<Decoded> decode(
    const QString &path, AVSampleFormat format, int (*channelsFor)(int), int rate = 0)
{
    // Declared first, so that it ends after every FFmpeg object below.
    const FfmpegHold hold;
    // FFmpeg would also accept URLs and protocol prefixes ("pipe:", "http:"): only ever hand
    // it a plain file that exists.
    if (!QFile::exists(path) || !hold.ok())
        return std::nullopt;
    // The explicit "file:" prefix keeps a path holding a colon from being read as another
    // protocol.
    const QByteArray url = QByteArrayLiteral("file:") + QFile::encodeName(path);

    AVFormatContext *rawFormat = nullptr;
    if (av().avformat_open_input(&rawFormat, url.constData(), nullptr, nullptr) < 0)
        return std::nullopt;
    std::unique_ptr<AVFormatContext, FormatCloser> input(rawFormat);
    if (av().avformat_find_stream_info(input.get(), nullptr) < 0)
        return std::nullopt;

    const AVCodec *decoder = nullptr;
    const int stream = av().av_find_best_stream(input.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (stream < 0 || !decoder)
        return std::nullopt;
    std::unique_ptr<AVCodecContext, CodecFreer> codec(av().avcodec_alloc_context3(decoder));
    if (!codec || av().avcodec_parameters_to_context(codec.get(), input->streams[stream]->codecpar) < 0
        || av().avcodec_open2(codec.get(), decoder, nullptr) < 0)
        return std::nullopt;
    // The Converter needs a positive rate and channel count from the codec.
    if (codec->sample_rate <= 0 || codec->ch_layout.nb_channels <= 0)
        return std::nullopt;

    Decoded out;
    out.rate = rate > 0 ? rate : codec->sample_rate;
    out.channels = channelsFor(codec->ch_layout.nb_channels);
    Converter converter;
    if (!converter.open(*codec, out.rate, out.channels, format))
        return std::nullopt;

    std::unique_ptr<AVPacket, PacketFreer> packet(av().av_packet_alloc());
    std::unique_ptr<AVFrame, FrameFreer> frame(av().av_frame_alloc());
    if (!packet || !frame)
        return std::nullopt;
    // Packets of other streams are read and dropped without decoding; a failed send or decode of
    // our stream ends the whole decode with none.
    while (av().av_read_frame(input.get(), packet.get()) >= 0) {
        const bool ours = packet->stream_index == stream;
        const bool sent = !ours || av().avcodec_send_packet(codec.get(), packet.get()) >= 0;
        av().av_packet_unref(packet.get());
        if (!sent || (ours && !drainDecoder(*codec, *frame, converter, out.samples)))
            return std::nullopt;
    }
    // A null packet tells the decoder the input ended, so the last drain gets the frames it held
    // back; flush then empties the resampler.
    av().avcodec_send_packet(codec.get(), nullptr);
    if (!drainDecoder(*codec, *frame, converter, out.samples) || !converter.flush(out.samples))
        return std::nullopt;
    // A file that decoded to no samples at all counts as holding no audio.
    if (out.samples.isEmpty())
        return std::nullopt;
    return out;
}

std::optional<FloatAudio> floatAudio(std::optional<Decoded> decoded)
{
    if (!decoded)
        return std::nullopt;
    FloatAudio audio;
    audio.rate = decoded->rate;
    audio.channels = decoded->channels;
    // The bytes were produced as AV_SAMPLE_FMT_FLT, so the byte count divided by sizeof(float)
    // gives the sample count.
    const auto *first = reinterpret_cast<const float *>(decoded->samples.constData());
    audio.samples.assign(first, first + decoded->samples.size() / qsizetype(sizeof(float)));
    return audio;
}

} // namespace

std::optional<WavPcm> decodeAudioFile(const QString &path)
{
    std::optional<Decoded> decoded
        = decode(path, AV_SAMPLE_FMT_S16, [](int channels) { return channels == 1 ? 1 : 2; });
    if (!decoded)
        return std::nullopt;
    return WavPcm{decoded->rate, decoded->channels, std::move(decoded->samples)};
}

std::optional<FloatAudio> decodeAudioFileFloat(const QString &path)
{
    std::optional<Decoded> decoded = decode(path, AV_SAMPLE_FMT_FLT, [](int channels) { return channels; });
    return floatAudio(std::move(decoded));
}

std::optional<FloatAudio> decodeAudioFileMono(const QString &path, int rate)
{
    std::optional<Decoded> decoded = decode(
        path, AV_SAMPLE_FMT_FLT, [](int) { return 1; }, rate);
    return floatAudio(std::move(decoded));
}

} // namespace platform
