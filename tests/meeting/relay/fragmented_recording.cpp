/*
 * Builds a 16 kHz mono AAC fragmented MP4 of a 300 Hz tone through the FFmpeg function table from
 * platform::ffmpeg(), then closes it without a trailer, so tests get a file like one a killed
 * recorder leaves. The two dictionary functions the table lacks are looked up in the already
 * loaded libavutil. The muxer is asked for an empty header up front and a fragment about each
 * second, and encoding runs frame by frame, writing each packet as soon as the encoder gives it.
 * One ok flag chains every step: the first failure stops the work, but cleanup still runs.
 */
#include "fragmented_recording.h"

#include "platform/ffmpeg_library.h"

#include <QFile>

#include <cmath>

#include <dlfcn.h>

namespace meeting_test {

namespace {

// Functions the product never needs, from the libraries it already opened.
template <typename F> F loaded(const char *stem, int major, const char *name)
{
    // The soname is the stem plus the major version, e.g. "libavutil" and 58 give
    // "libavutil.so.58".
    const QByteArray library = QByteArray(stem) + ".so." + QByteArray::number(major);
    // RTLD_NOLOAD only returns a handle for a library the process already has loaded; otherwise
    // the handle is null and the caller gets a null function.
    void *handle = dlopen(library.constData(), RTLD_NOW | RTLD_NOLOAD);
    return handle ? reinterpret_cast<F>(dlsym(handle, name)) : nullptr;
}

} // namespace

bool writeCutFragmentedRecording(const QString &path, double seconds)
{
    const platform::Ffmpeg *av = platform::ffmpeg();
    if (!av)
        return false;
    // Without both dictionary functions the fragmenting options cannot be passed, so the write
    // fails instead of producing an ordinary file.
    const auto dictSet = loaded<decltype(&av_dict_set)>("libavutil", LIBAVUTIL_VERSION_MAJOR, "av_dict_set");
    const auto dictFree
        = loaded<decltype(&av_dict_free)>("libavutil", LIBAVUTIL_VERSION_MAJOR, "av_dict_free");
    if (!dictSet || !dictFree)
        return false;

    constexpr int rate = 16000;
    AVFormatContext *output = nullptr;
    // The "ipod" muxer writes MP4 in its .m4a form.
    if (av->avformat_alloc_output_context2(&output, nullptr, "ipod", nullptr) < 0)
        return false;
    const AVCodec *encoder = av->avcodec_find_encoder(AV_CODEC_ID_AAC);
    AVCodecContext *codec = av->avcodec_alloc_context3(encoder);
    codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
    codec->sample_rate = rate;
    av->av_channel_layout_default(&codec->ch_layout, 1);
    codec->bit_rate = 24000;
    codec->time_base = AVRational{1, rate};
    // A global header puts the AAC configuration into extradata, which the MP4 header must carry.
    codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    bool ok = av->avcodec_open2(codec, encoder, nullptr) >= 0;
    AVStream *stream = av->avformat_new_stream(output, nullptr);
    ok = ok && stream && av->avcodec_parameters_from_context(stream->codecpar, codec) >= 0;
    if (stream)
        stream->time_base = AVRational{1, rate};
    const QByteArray url = QByteArrayLiteral("file:") + QFile::encodeName(path);
    ok = ok && av->avio_open(&output->pb, url.constData(), AVIO_FLAG_WRITE) >= 0;
    AVDictionary *options = nullptr;
    // empty_moov writes a header holding no samples, so everything after it lives in fragments;
    // frag_duration is in microseconds, so 1000000 gives one-second fragments.
    dictSet(&options, "movflags", "empty_moov+default_base_moof", 0);
    dictSet(&options, "frag_duration", "1000000", 0);
    ok = ok && av->avformat_write_header(output, &options) >= 0;
    dictFree(&options);

    AVFrame *frame = av->av_frame_alloc();
    AVPacket *packet = av->av_packet_alloc();
    // The fallback of 1024 samples applies only when the encoder reports no fixed frame size.
    const int frameSize = codec->frame_size > 0 ? codec->frame_size : 1024;
    // The loop advances in whole frames, so the last one can pass the end: 20.5 s is 328000
    // samples, which takes 321 frames of 1024, or 328704 samples.
    const auto frames = qint64(seconds * rate);
    for (qint64 at = 0; ok && at < frames; at += frameSize) {
        // The frame is released before reuse so that av_frame_get_buffer gives each frame its own
        // fresh buffer.
        av->av_frame_unref(frame);
        frame->nb_samples = frameSize;
        frame->format = codec->sample_fmt;
        frame->sample_rate = rate;
        ok = av->av_channel_layout_copy(&frame->ch_layout, &codec->ch_layout) >= 0
            && av->av_frame_get_buffer(frame, 0) >= 0;
        auto *plane = ok ? reinterpret_cast<float *>(frame->extended_data[0]) : nullptr;
        for (int i = 0; ok && i < frameSize; ++i)
            plane[i] = 0.2F * float(std::sin(2 * M_PI * 300.0 * double(at + i) / rate));
        // pts counts samples, matching the codec's 1/rate time base.
        frame->pts = at;
        ok = ok && av->avcodec_send_frame(codec, frame) >= 0;
        // Drains every packet the encoder has ready after each frame it is sent.
        while (ok && av->avcodec_receive_packet(codec, packet) >= 0) {
            // avformat_write_header may change the stream's time base, so each packet's times are
            // rescaled from the codec's base to the stream's.
            av->av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            ok = av->av_interleaved_write_frame(output, packet) >= 0;
            av->av_packet_unref(packet);
        }
    }
    // Killed here: the file keeps the fragments written, never the trailer.
    av->av_packet_free(&packet);
    av->av_frame_free(&frame);
    av->avcodec_free_context(&codec);
    // pb stays null when avio_open failed, so the file is only closed if it was opened.
    if (output->pb)
        av->avio_closep(&output->pb);
    av->avformat_free_context(output);
    // True only when every step succeeded; the file then holds just the fragments that were
    // completed.
    return ok;
}

} // namespace meeting_test
