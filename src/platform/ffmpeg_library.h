#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

// The FFmpeg functions Parlio calls, by library.
#define PARLIO_FFMPEG_AVUTIL(F)                                                                              \
    F(av_channel_layout_copy)                                                                                \
    F(av_channel_layout_default)                                                                             \
    F(av_channel_layout_uninit)                                                                              \
    F(av_dict_free)                                                                                          \
    F(av_dict_set)                                                                                           \
    F(av_frame_alloc)                                                                                        \
    F(av_frame_free)                                                                                         \
    F(av_frame_get_buffer)                                                                                   \
    F(av_frame_unref)                                                                                        \
    F(av_get_bytes_per_sample)                                                                               \
    F(av_log_format_line2)                                                                                   \
    F(av_log_set_callback)
#define PARLIO_FFMPEG_SWRESAMPLE(F)                                                                          \
    F(swr_alloc_set_opts2)                                                                                   \
    F(swr_convert)                                                                                           \
    F(swr_free)                                                                                              \
    F(swr_get_out_samples)                                                                                   \
    F(swr_init)
#define PARLIO_FFMPEG_AVCODEC(F)                                                                             \
    F(av_packet_alloc)                                                                                       \
    F(av_packet_free)                                                                                        \
    F(av_packet_rescale_ts)                                                                                  \
    F(av_packet_unref)                                                                                       \
    F(avcodec_alloc_context3)                                                                                \
    F(avcodec_find_encoder)                                                                                  \
    F(avcodec_flush_buffers)                                                                                 \
    F(avcodec_free_context)                                                                                  \
    F(avcodec_get_name)                                                                                      \
    F(avcodec_open2)                                                                                         \
    F(avcodec_parameters_copy)                                                                               \
    F(avcodec_parameters_from_context)                                                                       \
    F(avcodec_parameters_to_context)                                                                         \
    F(avcodec_receive_frame)                                                                                 \
    F(avcodec_receive_packet)                                                                                \
    F(avcodec_send_frame)                                                                                    \
    F(avcodec_send_packet)
#define PARLIO_FFMPEG_AVFORMAT(F)                                                                            \
    F(av_find_best_stream)                                                                                   \
    F(av_interleaved_write_frame)                                                                            \
    F(av_read_frame)                                                                                         \
    F(av_seek_frame)                                                                                         \
    F(av_write_trailer)                                                                                      \
    F(avformat_alloc_output_context2)                                                                        \
    F(avformat_close_input)                                                                                  \
    F(avformat_find_stream_info)                                                                             \
    F(avformat_free_context)                                                                                 \
    F(avformat_new_stream)                                                                                   \
    F(avformat_open_input)                                                                                   \
    F(avformat_write_header)                                                                                 \
    F(avio_closep)                                                                                           \
    F(avio_open)

namespace platform {

// FFmpeg, opened on first use rather than linked: Debian's libavcodec and libavformat bring
// some 130 further libraries (every video codec, network protocols, SVG and font rendering),
// whose loading made the program's start several hundred milliseconds slower and its idle
// memory some 25 MB larger, for files Parlio only touches once a recording starts.
//
// The libraries opened are those of the major versions the headers describe, so the
// structures the code reads keep the layout it was compiled against. They are closed again
// when the program rests (FfmpegHold).
struct Ffmpeg {
#define PARLIO_FFMPEG_POINTER(name) decltype(&::name) name = nullptr;
    PARLIO_FFMPEG_AVUTIL(PARLIO_FFMPEG_POINTER)
    PARLIO_FFMPEG_SWRESAMPLE(PARLIO_FFMPEG_POINTER)
    PARLIO_FFMPEG_AVCODEC(PARLIO_FFMPEG_POINTER)
    PARLIO_FFMPEG_AVFORMAT(PARLIO_FFMPEG_POINTER)
#undef PARLIO_FFMPEG_POINTER
};

// The loaded functions, or null when a library or a function is missing (said once in the
// log; every caller then fails as it would on an unreadable file). Opens the libraries when
// they are not open. Any thread; the answer stays valid while the caller keeps a FfmpegHold
// (ffmpeg_hold.h), which the libraries are closed without once none is left.
const Ffmpeg *ffmpeg();

// Whether the libraries are open now; never opens them.
bool ffmpegLoaded();

} // namespace platform
