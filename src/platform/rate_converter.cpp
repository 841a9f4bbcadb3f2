/*
 * Converts mono float samples from one rate to another through a libswresample context owned by
 * the converter. create() checks both rates and the FFmpeg hold and builds the context. convert()
 * appends the converted samples to out, sizing the room with swr_get_out_samples(), and flush()
 * appends what the resampler still holds. The destructor frees the context.
 */
#include "platform/rate_converter.h"

#include "platform/ffmpeg_library.h"

#include <algorithm>

namespace platform {

namespace {

// Only reached under a FfmpegHold that is ok(): the converter keeps one.
const Ffmpeg &av()
{
    return *ffmpeg();
}

SwrContext *swr(void *context)
{
    return static_cast<SwrContext *>(context);
}

} // namespace

RateConverter::RateConverter(void *context, int from, int to)
    : context_(context)
    , from_(from)
    , to_(to)
{
}

RateConverter::~RateConverter()
{
    SwrContext *context = swr(context_);
    av().swr_free(&context);
}

std::unique_ptr<RateConverter> RateConverter::create(int fromRate, int toRate)
{
    const FfmpegHold hold;
    // A zero or negative rate, or FFmpeg that is not loaded, gives nullptr before any allocation.
    if (fromRate <= 0 || toRate <= 0 || !hold.ok())
        return nullptr;
    AVChannelLayout mono;
    av().av_channel_layout_default(&mono, 1);
    SwrContext *context = nullptr;
    // Input and output share the layout and the float format; only the rate differs.
    const int made = av().swr_alloc_set_opts2(
        &context, &mono, AV_SAMPLE_FMT_FLT, toRate, &mono, AV_SAMPLE_FMT_FLT, fromRate, 0, nullptr);
    av().av_channel_layout_uninit(&mono);
    // On any failure the context, possibly still null, is freed and nullptr returned.
    if (made < 0 || !context || av().swr_init(context) < 0) {
        av().swr_free(&context);
        return nullptr;
    }
    return std::unique_ptr<RateConverter>(new RateConverter(context, fromRate, toRate));
}

bool RateConverter::convert(const float *samples, qsizetype count, std::vector<float> &out)
{
    // An empty input appends nothing and counts as success.
    if (count <= 0)
        return true;
    const int room = av().swr_get_out_samples(swr(context_), int(count));
    if (room < 0)
        return false;
    const size_t start = out.size();
    // out grows by the upper bound and then shrinks to what was converted; after a failure it is
    // back to its old size.
    out.resize(start + size_t(room));
    auto *target = reinterpret_cast<uint8_t *>(out.data() + start);
    const auto *source = reinterpret_cast<const uint8_t *>(samples);
    const int converted = av().swr_convert(swr(context_), &target, room, &source, int(count));
    out.resize(start + size_t(std::max(converted, 0)));
    return converted >= 0;
}

bool RateConverter::flush(std::vector<float> &out)
{
    const int room = av().swr_get_out_samples(swr(context_), 0);
    // Zero means nothing is buffered, which is success; a negative count is a failure.
    if (room <= 0)
        return room == 0;
    const size_t start = out.size();
    out.resize(start + size_t(room));
    auto *target = reinterpret_cast<uint8_t *>(out.data() + start);
    // Null input asks the resampler to emit its buffered samples.
    const int converted = av().swr_convert(swr(context_), &target, room, nullptr, 0);
    out.resize(start + size_t(std::max(converted, 0)));
    return converted >= 0;
}

} // namespace platform
