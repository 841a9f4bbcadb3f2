#include "platform/pulse_library.h"

#include "platform/platform_log.h"

#include <atomic>
#include <memory>

#include <dlfcn.h>

namespace platform {

namespace {

std::atomic_bool loaded{false};

std::unique_ptr<Pulse> load()
{
    // The major version the headers describe; the handle is kept for the rest of the run.
    void *library = dlopen("libpulse.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        qCWarning(platformLog, "Parlio : PulseAudio indisponible (%s)", dlerror());
        return nullptr;
    }
    auto api = std::make_unique<Pulse>();
    bool complete = true;
#define PARLIO_PULSE_FIND(name)                                                                              \
    api->name = reinterpret_cast<decltype(api->name)>(dlsym(library, #name));                                \
    if (!api->name) {                                                                                        \
        qCWarning(platformLog, "Parlio : PulseAudio sans la fonction %s", #name);                            \
        complete = false;                                                                                    \
    }
    PARLIO_PULSE_FUNCTIONS(PARLIO_PULSE_FIND)
#undef PARLIO_PULSE_FIND
    if (!complete)
        return nullptr;
    return api;
}

} // namespace

const Pulse *pulseLibrary()
{
    // Never destroyed: connections held by other statics close through it at exit.
    static const Pulse *const api = [] {
        const Pulse *made = load().release();
        loaded = true;
        return made;
    }();
    return api;
}

const Pulse &pulse()
{
    const Pulse *api = pulseLibrary();
    Q_ASSERT(api);
    return *api;
}

bool pulseLoaded()
{
    return loaded;
}

} // namespace platform
