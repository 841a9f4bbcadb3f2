#include "platform/ffmpeg_library.h"

#include "platform/ffmpeg_log.h"
#include "platform/platform_log.h"

#include <QByteArray>

#include <atomic>
#include <memory>

#include <dlfcn.h>

namespace platform {

namespace {

std::atomic_bool loaded{false};

// Opens one library by its versioned name; the handle is kept for the rest of the run
// (FFmpeg's libraries are not meant to be unloaded).
void *openLibrary(const char *stem, int major)
{
    const QByteArray name = QByteArray(stem) + ".so." + QByteArray::number(major);
    void *handle = dlopen(name.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        qCWarning(platformLog, "Parlio : FFmpeg indisponible (%s)", dlerror());
    return handle;
}

template <typename Function> bool find(void *library, const char *name, Function &function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    if (!function)
        qCWarning(platformLog, "Parlio : FFmpeg sans la fonction %s", name);
    return function != nullptr;
}

std::unique_ptr<Ffmpeg> load()
{
    // Each library after those it depends on.
    void *avutil = openLibrary("libavutil", LIBAVUTIL_VERSION_MAJOR);
    void *swresample = avutil ? openLibrary("libswresample", LIBSWRESAMPLE_VERSION_MAJOR) : nullptr;
    void *avcodec = swresample ? openLibrary("libavcodec", LIBAVCODEC_VERSION_MAJOR) : nullptr;
    void *avformat = avcodec ? openLibrary("libavformat", LIBAVFORMAT_VERSION_MAJOR) : nullptr;
    if (!avformat)
        return nullptr;
    auto api = std::make_unique<Ffmpeg>();
    bool complete = true;
#define PARLIO_FFMPEG_FIND(name) complete = find(library, #name, api->name) && complete;
    void *library = avutil;
    PARLIO_FFMPEG_AVUTIL(PARLIO_FFMPEG_FIND)
    library = swresample;
    PARLIO_FFMPEG_SWRESAMPLE(PARLIO_FFMPEG_FIND)
    library = avcodec;
    PARLIO_FFMPEG_AVCODEC(PARLIO_FFMPEG_FIND)
    library = avformat;
    PARLIO_FFMPEG_AVFORMAT(PARLIO_FFMPEG_FIND)
#undef PARLIO_FFMPEG_FIND
    if (!complete)
        return nullptr;
    // Before any file is opened, so no line reaches the terminal on its own.
    ffmpeg_log::route(api->av_log_format_line2);
    api->av_log_set_callback(&ffmpeg_log::callback);
    return api;
}

} // namespace

const Ffmpeg *ffmpeg()
{
    static const std::unique_ptr<Ffmpeg> api = [] {
        std::unique_ptr<Ffmpeg> made = load();
        loaded = true;
        return made;
    }();
    return api.get();
}

bool ffmpegLoaded()
{
    return loaded;
}

} // namespace platform
