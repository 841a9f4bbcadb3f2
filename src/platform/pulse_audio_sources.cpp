/*
 * Answers questions about the sound server's recording sources by running one libpulse request at
 * a time on a shared PulseConnection and blocking until its callback has filled a local result or
 * a one-second bound passes. Each blocking method hands a stack variable to a callback through
 * userdata. PulseConnection::run cancels an unfinished operation before it returns, so no callback
 * writes after that variable is gone. fetch() repeats sources() and defaultSourceName() on a pool
 * thread and queues the combined answer to the main thread. A process-wide instance sits in a slot
 * that install() can fill with another implementation.
 */
#include "platform/pulse_audio_sources.h"

#include "platform/pulse_library.h"

#include "platform/pulse_connection.h"
#include "platform/shared_slot.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThreadPool>

namespace platform {

namespace {

// Process-wide holder behind shared() and install(); shared() gives it a factory that makes a
// PulseAudioSources.
SharedSlot<AudioSources> audioSourcesSlot;

// Long enough for a busy server to connect and answer, short enough that a wedged one does
// not hold up a recording's start for long.
constexpr std::chrono::milliseconds answerLimit{1000};

// A null list and an absent key both give a null QString, so callers can compare the result
// without checking either first.
QString property(const pa_proplist *list, const char *key)
{
    const char *value = list ? pulse().pa_proplist_gets(list, key) : nullptr;
    return value ? QString::fromUtf8(value) : QString();
}

// The bus is tested first, so a USB device whose form factor says internal still counts as Usb.
// Only a bus that is neither bluetooth nor usb reaches the BuiltIn test.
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
    // A bus outside the four known ones with no internal form factor, or no property list at all,
    // ends here.
    return AudioTransport::Unknown;
}

// Collects onSource's entries across its repeated calls; failed marks a listing the server ended
// with an error, so a partial list is never returned.
struct SourceListing {
    QList<AudioSource> sources;
    bool failed = false;
};

// libpulse calls this once per source with eol 0, then once with eol positive at the end, or with
// eol negative on error. Only eol 0 with info adds an entry.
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
    // Null name or description pointers map to empty strings.
    source.name = QString::fromUtf8(info->name ? info->name : "");
    source.description = QString::fromUtf8(info->description ? info->description : "");
    source.transport = transportOf(info->proplist);
    source.channels = info->channel_map.channels;
    // A source that mirrors a sink's output carries that sink's index; PA_INVALID_INDEX means it
    // is a real input.
    source.monitor = info->monitor_of_sink != PA_INVALID_INDEX;
    source.rate = int(info->sample_spec.rate);
    listing->sources.append(source);
}

// Leaves the optional empty when the server names no default source or an empty one.
void onServer(pa_context *, const pa_server_info *info, void *userdata)
{
    auto *name = static_cast<std::optional<QString> *>(userdata);
    if (info && info->default_source_name && *info->default_source_name)
        *name = QString::fromUtf8(info->default_source_name);
}

} // namespace

PulseAudioSources::PulseAudioSources()
    : connection_(PulseConnection::shared())
{
}

PulseAudioSources::~PulseAudioSources() = default;

// An empty list comes back both on timeout and on a failed listing, so callers cannot tell either
// from a server with no sources.
QList<AudioSource> PulseAudioSources::sources()
{
    SourceListing listing;
    const bool done = connection_->run(
        [&listing](pa_context *context) {
            return pulse().pa_context_get_source_info_list(context, onSource, &listing);
        },
        answerLimit);
    if (!done || listing.failed)
        return {};
    return listing.sources;
}

std::optional<QString> PulseAudioSources::defaultSourceName()
{
    std::optional<QString> name;
    const bool done = connection_->run(
        [&name](pa_context *context) { return pulse().pa_context_get_server_info(context, onServer, &name); },
        answerLimit);
    // A name the callback set before a timeout or cancellation is discarded.
    return done ? name : std::nullopt;
}

bool PulseAudioSources::setDefaultSource(const QString &name)
{
    // Kept in a local so the pointer handed to libpulse stays valid for the whole request.
    const QByteArray bytes = name.toUtf8();
    bool accepted = false;
    const bool done = connection_->run(
        [&](pa_context *context) {
            // The lambda captures nothing, so it converts to the plain callback pointer libpulse
            // expects; it writes the server's verdict into accepted.
            return pulse().pa_context_set_default_source(
                context, bytes.constData(),
                [](pa_context *, int success, void *userdata) {
                    *static_cast<bool *>(userdata) = success != 0;
                },
                &accepted);
        },
        answerLimit);
    // True only when the request finished and the server reported success.
    return done && accepted;
}

// The task copies the shared_ptr, so the connection stays alive even if this object goes first;
// done moves into the task and then into the queued call.
void PulseAudioSources::fetch(std::function<void(AudioSourceList)> done)
{
    // The waits happen on a pool thread; the answer is posted to the application object,
    // which lives on the main thread.
    QThreadPool::globalInstance()->start([connection = connection_, done = std::move(done)]() mutable {
        PulseAudioSources asker(connection);
        AudioSourceList list{asker.sources(), asker.defaultSourceName()};
        // With no application object the answer is dropped and done never runs.
        if (QCoreApplication *application = QCoreApplication::instance()) {
            QMetaObject::invokeMethod(
                application, [done = std::move(done), list = std::move(list)] { done(list); },
                Qt::QueuedConnection);
        }
    });
}

// Lets fetch() build a temporary asker on the connection it captured.
PulseAudioSources::PulseAudioSources(std::shared_ptr<PulseConnection> connection)
    : connection_(std::move(connection))
{
}

AudioSources &AudioSources::shared()
{
    return audioSourcesSlot.get([] { return std::make_unique<PulseAudioSources>(); });
}

void AudioSources::install(std::unique_ptr<AudioSources> sources)
{
    audioSourcesSlot.install(std::move(sources));
}

} // namespace platform
