#include "platform/pulse_audio_sources.h"

#include "platform/shared_slot.h"

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/operation.h>
#include <pulse/proplist.h>

#include <QDeadlineTimer>

namespace platform {

namespace {

SharedSlot<AudioSources> slot;

// Long enough for a busy server, short enough that a wedged one does not freeze the settings.
constexpr int answerLimitMs = 2000;

QString property(const pa_proplist *list, const char *key)
{
    const char *value = list ? pa_proplist_gets(list, key) : nullptr;
    return value ? QString::fromUtf8(value) : QString();
}

AudioTransport transportOf(const pa_proplist *list)
{
    const QString bus = property(list, PA_PROP_DEVICE_BUS);
    if (bus == QLatin1String("bluetooth"))
        return AudioTransport::Bluetooth;
    if (bus == QLatin1String("usb"))
        return AudioTransport::Usb;
    // The machine's own sound chip: an internal form factor, or a card on the main board.
    if (property(list, PA_PROP_DEVICE_FORM_FACTOR) == QLatin1String("internal") || bus == QLatin1String("pci")
        || bus == QLatin1String("platform"))
        return AudioTransport::BuiltIn;
    return AudioTransport::Unknown;
}

// One connection to the server on a main loop of our own, torn down with the object.
class Session {
public:
    Session()
        : deadline_(answerLimitMs)
    {
        loop_ = pa_mainloop_new();
        if (!loop_)
            return;
        context_ = pa_context_new(pa_mainloop_get_api(loop_), "Parlio");
        if (!context_ || pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            return;
        while (true) {
            const pa_context_state_t state = pa_context_get_state(context_);
            if (state == PA_CONTEXT_READY) {
                ready_ = true;
                return;
            }
            if (!PA_CONTEXT_IS_GOOD(state) || !step())
                return;
        }
    }

    ~Session()
    {
        if (context_) {
            pa_context_disconnect(context_);
            pa_context_unref(context_);
        }
        if (loop_)
            pa_mainloop_free(loop_);
    }

    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    bool ready() const { return ready_; }
    pa_context *context() const { return context_; }

    // Runs the loop until the operation is done; false when it failed or ran out of time.
    bool finish(pa_operation *operation)
    {
        if (!operation)
            return false;
        bool done = true;
        while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING) {
            if (!step()) {
                pa_operation_cancel(operation);
                done = false;
                break;
            }
        }
        if (pa_operation_get_state(operation) == PA_OPERATION_CANCELLED)
            done = false;
        pa_operation_unref(operation);
        return done;
    }

private:
    // One turn of the loop, waiting at most until the deadline.
    bool step()
    {
        if (deadline_.hasExpired())
            return false;
        const qint64 leftUs = qMax<qint64>(1, deadline_.remainingTime()) * 1000;
        if (pa_mainloop_prepare(loop_, int(leftUs)) < 0 || pa_mainloop_poll(loop_) < 0
            || pa_mainloop_dispatch(loop_) < 0)
            return false;
        return PA_CONTEXT_IS_GOOD(pa_context_get_state(context_));
    }

    QDeadlineTimer deadline_;
    pa_mainloop *loop_ = nullptr;
    pa_context *context_ = nullptr;
    bool ready_ = false;
};

struct SourceListing {
    QList<AudioSource> sources;
    bool failed = false;
};

void onSource(pa_context *, const pa_source_info *info, int eol, void *userdata)
{
    auto *listing = static_cast<SourceListing *>(userdata);
    if (eol < 0) {
        listing->failed = true;
        return;
    }
    if (eol > 0 || !info)
        return;
    AudioSource source;
    source.index = info->index;
    source.name = QString::fromUtf8(info->name ? info->name : "");
    source.description = QString::fromUtf8(info->description ? info->description : "");
    source.transport = transportOf(info->proplist);
    source.channels = info->channel_map.channels;
    source.monitor = info->monitor_of_sink != PA_INVALID_INDEX;
    listing->sources.append(source);
}

void onServer(pa_context *, const pa_server_info *info, void *userdata)
{
    auto *name = static_cast<std::optional<QString> *>(userdata);
    if (info && info->default_source_name && *info->default_source_name)
        *name = QString::fromUtf8(info->default_source_name);
}

} // namespace

QList<AudioSource> PulseAudioSources::sources()
{
    Session session;
    if (!session.ready())
        return {};
    SourceListing listing;
    if (!session.finish(pa_context_get_source_info_list(session.context(), onSource, &listing)) || listing.failed)
        return {};
    return listing.sources;
}

std::optional<QString> PulseAudioSources::defaultSourceName()
{
    Session session;
    if (!session.ready())
        return std::nullopt;
    std::optional<QString> name;
    if (!session.finish(pa_context_get_server_info(session.context(), onServer, &name)))
        return std::nullopt;
    return name;
}

AudioSources &AudioSources::shared()
{
    return slot.get([] { return std::make_unique<PulseAudioSources>(); });
}

void AudioSources::install(std::unique_ptr<AudioSources> sources)
{
    slot.install(std::move(sources));
}

} // namespace platform
