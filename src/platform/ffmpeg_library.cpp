#include "platform/ffmpeg_library.h"

#include "platform/code_pages.h"
#include "platform/ffmpeg_hold.h"
#include "platform/ffmpeg_log.h"
#include "platform/free_memory.h"
#include "platform/platform_log.h"
#include "platform/timeline.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QThreadPool>

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include <dlfcn.h>

namespace platform {

namespace {

// Opens one library by its versioned name.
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

// The open libraries, each after those it depends on; closed in the opposite order.
using Handles = std::array<void *, 4>;

void closeLibraries(Handles &handles)
{
    for (auto at = handles.rbegin(); at != handles.rend(); ++at) {
        if (*at)
            dlclose(*at);
        *at = nullptr;
    }
}

std::unique_ptr<Ffmpeg> load(Handles &handles)
{
    handles[0] = openLibrary("libavutil", LIBAVUTIL_VERSION_MAJOR);
    handles[1] = handles[0] ? openLibrary("libswresample", LIBSWRESAMPLE_VERSION_MAJOR) : nullptr;
    handles[2] = handles[1] ? openLibrary("libavcodec", LIBAVCODEC_VERSION_MAJOR) : nullptr;
    handles[3] = handles[2] ? openLibrary("libavformat", LIBAVFORMAT_VERSION_MAJOR) : nullptr;
    if (!handles[3])
        return nullptr;
    auto api = std::make_unique<Ffmpeg>();
    bool complete = true;
#define PARLIO_FFMPEG_FIND(name) complete = find(library, #name, api->name) && complete;
    void *library = handles[0];
    PARLIO_FFMPEG_AVUTIL(PARLIO_FFMPEG_FIND)
    library = handles[1];
    PARLIO_FFMPEG_SWRESAMPLE(PARLIO_FFMPEG_FIND)
    library = handles[2];
    PARLIO_FFMPEG_AVCODEC(PARLIO_FFMPEG_FIND)
    library = handles[3];
    PARLIO_FFMPEG_AVFORMAT(PARLIO_FFMPEG_FIND)
#undef PARLIO_FFMPEG_FIND
    if (!complete)
        return nullptr;
    // Before any file is opened, so no line reaches the terminal on its own.
    ffmpeg_log::route(api->av_log_format_line2);
    api->av_log_set_callback(&ffmpeg_log::callback);
    return api;
}

// The libraries' state, shared by every thread. `current` answers ffmpeg() without the lock
// once the libraries are open.
struct Libraries {
    std::mutex lock;
    std::atomic<const Ffmpeg *> current{nullptr};
    std::unique_ptr<Ffmpeg> api;
    Handles handles{};
    bool missing = false; // a failed opening is not tried again (and logged once)
    int holds = 0;
    quint64 generation = 0; // raised by every new hold
    // The libraries the openings brought in, among them those the loader keeps after the
    // close.
    std::vector<LoadedObject> broughtIn;

    const Ffmpeg *openLocked()
    {
        if (api || missing)
            return api.get();
        const std::vector<LoadedObject> before = loadedObjects();
        api = load(handles);
        if (!api) {
            closeLibraries(handles);
            missing = true;
        }
        for (const LoadedObject &object : loadedObjects()) {
            if (std::find(before.begin(), before.end(), object) == before.end())
                broughtIn.push_back(object);
        }
        current.store(api.get(), std::memory_order_release);
        return api.get();
    }

    // Some twenty of the libraries FFmpeg brings in stay mapped after the close: OpenSSL,
    // GLib's object and I/O libraries and p11-kit ask never to be unloaded, C++ libraries
    // with unique symbols (the tracker-music reader, the HEVC encoder) cannot be, and each
    // keeps what it depends on; some 5 MB of a resting program. Their code pages leave the
    // resident memory as an unloaded library's would; what runs again before the next
    // opening is read back from the page cache (what they wrote stays).
    void dropWhatStays()
    {
        const std::vector<LoadedObject> now = loadedObjects();
        std::erase_if(broughtIn, [&](const LoadedObject &object) {
            return std::find(now.begin(), now.end(), object) == now.end();
        });
        for (const LoadedObject &object : broughtIn)
            dropUnwrittenPages(object);
    }

    // Closes the libraries if no hold came since the rest began; true when it did.
    bool closeIfRested(quint64 restingSince)
    {
        const std::lock_guard guard(lock);
        if (holds > 0 || generation != restingSince || !api)
            return false;
        current.store(nullptr, std::memory_order_release);
        // The formatting function goes with libavutil.
        ffmpeg_log::route(nullptr);
        api.reset();
        closeLibraries(handles);
        dropWhatStays();
        return true;
    }
};

Libraries &libraries()
{
    // Never destroyed: a hold may end on a worker thread while the program exits.
    static auto *instance = new Libraries;
    return *instance;
}

// The rest is timed on the main thread; the libraries are closed on a worker. Without an
// application (a console tool) they stay open.
void startRest(quint64 restingSince)
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application)
        return;
    QMetaObject::invokeMethod(
        application,
        [application, restingSince] {
            Timeline::shared().after(std::chrono::duration_cast<std::chrono::milliseconds>(FfmpegHold::rest),
                application, [restingSince] {
                    // Unmapping a hundred libraries and trimming the heap take milliseconds:
                    // not on the main thread.
                    QThreadPool::globalInstance()->start([restingSince] {
                        // What the codecs and the take's buffers left free goes back too.
                        if (libraries().closeIfRested(restingSince))
                            returnFreeMemory();
                    });
                });
        },
        Qt::QueuedConnection);
}

} // namespace

const Ffmpeg *ffmpeg()
{
    Libraries &state = libraries();
    if (const Ffmpeg *open = state.current.load(std::memory_order_acquire))
        return open;
    const std::lock_guard guard(state.lock);
    return state.openLocked();
}

bool ffmpegLoaded()
{
    return libraries().current.load(std::memory_order_acquire) != nullptr;
}

FfmpegHold::FfmpegHold()
{
    Libraries &state = libraries();
    const std::lock_guard guard(state.lock);
    ++state.holds;
    ++state.generation;
    ok_ = state.openLocked() != nullptr;
}

FfmpegHold::~FfmpegHold()
{
    Libraries &state = libraries();
    quint64 restingSince = 0;
    {
        const std::lock_guard guard(state.lock);
        if (--state.holds > 0 || !state.api)
            return;
        restingSince = state.generation;
    }
    startRest(restingSince);
}

} // namespace platform
