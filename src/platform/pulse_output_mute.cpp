#include "platform/pulse_output_mute.h"

#include "platform/pulse_library.h"

#include "platform/detached_spawn.h"
#include "platform/own_folder.h"
#include "platform/pulse_connection.h"
#include "platform/shared_slot.h"

#include <QFileInfo>

#include <chrono>

namespace platform {

namespace {

SharedSlot<OutputMute> outputMuteSlot;

constexpr std::chrono::milliseconds muteAnswerLimit{1000};

void onDefaultSink(pa_context *, const pa_server_info *info, void *userdata)
{
    auto *name = static_cast<std::optional<QString> *>(userdata);
    if (info && info->default_sink_name && *info->default_sink_name)
        *name = QString::fromUtf8(info->default_sink_name);
}

void onSink(pa_context *, const pa_sink_info *info, int eol, void *userdata)
{
    auto *muted = static_cast<std::optional<bool> *>(userdata);
    if (eol == 0 && info)
        *muted = info->mute != 0;
}

void onSuccess(pa_context *, int success, void *userdata)
{
    *static_cast<bool *>(userdata) = success != 0;
}

} // namespace

PulseOutputMute::PulseOutputMute()
    : connection_(PulseConnection::shared())
{
}

PulseOutputMute::~PulseOutputMute() = default;

std::optional<QString> PulseOutputMute::defaultSink()
{
    std::optional<QString> name;
    const bool done = connection_->run(
        [&name](pa_context *context) {
            return pulse().pa_context_get_server_info(context, onDefaultSink, &name);
        },
        muteAnswerLimit);
    return done ? name : std::nullopt;
}

std::optional<bool> PulseOutputMute::isMuted(const QString &sink)
{
    const QByteArray name = sink.toUtf8();
    std::optional<bool> muted;
    const bool done = connection_->run(
        [&](pa_context *context) {
            return pulse().pa_context_get_sink_info_by_name(context, name.constData(), onSink, &muted);
        },
        muteAnswerLimit);
    return done ? muted : std::nullopt;
}

bool PulseOutputMute::setMuted(const QString &sink, bool muted)
{
    const QByteArray name = sink.toUtf8();
    bool success = false;
    const bool done = connection_->run(
        [&](pa_context *context) {
            return pulse().pa_context_set_sink_mute_by_name(
                context, name.constData(), muted ? 1 : 0, onSuccess, &success);
        },
        muteAnswerLimit);
    return done && success;
}

QString PulseOutputMute::watchdogScript()
{
    return QStringLiteral("while kill -0 \"$1\" 2>/dev/null; do [ -f \"$2\" ] || exit 0; sleep 1; done\n"
                          "[ -f \"$2\" ] && pactl set-sink-mute \"$3\" 0 && rm -f -- \"$2\"\n"
                          "exit 0\n");
}

bool PulseOutputMute::startWatchdog(qint64 pid, const QString &marker, const QString &sink)
{
    // The watchdog works in the marker's folder, handed over open: the folder this run wrote
    // the marker in, wherever it has been moved since, never another one put at its name (a
    // path would lead the shell there, find no marker, and end while the output stays muted).
    if (marker.isEmpty())
        return false; // no marker was written (no state folder): nothing for a watchdog to find
    const QFileInfo file(marker);
    const std::optional<OwnFolder> folder = OwnFolder::open(file.path());
    if (!folder)
        return false;
    // Started at every take that mutes: without a fork of this process (see spawnDetached).
    // "parlio-son" is $0: the name the shell shows in process lists and error messages.
    return spawnDetached(QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"), watchdogScript(), QStringLiteral("parlio-son"), QString::number(pid),
            file.fileName(), sink},
        folder->descriptor());
}

OutputMute &OutputMute::shared()
{
    return outputMuteSlot.get([] { return std::make_unique<PulseOutputMute>(); });
}

void OutputMute::install(std::unique_ptr<OutputMute> mute)
{
    outputMuteSlot.install(std::move(mute));
}

} // namespace platform
