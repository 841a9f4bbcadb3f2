#include "platform/pulse_output_mute.h"

#include "platform/pulse_library.h"

#include "platform/detached_spawn.h"
#include "platform/own_folder.h"
#include "platform/pulse_connection.h"
#include "platform/shared_slot.h"

#include <QFileInfo>

#include <chrono>
#include <utility>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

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

// This run's end of a watchdog's line.
class LineToWatchdog final : public MuteWatchdog {
public:
    explicit LineToWatchdog(int line)
        : line_(line)
    {
    }
    ~LineToWatchdog() override
    {
        if (line_ >= 0)
            ::close(line_);
    }
    LineToWatchdog(const LineToWatchdog &) = delete;
    LineToWatchdog &operator=(const LineToWatchdog &) = delete;

    void standDown() override
    {
        if (line_ < 0)
            return;
        // Without SIGPIPE: a watchdog somebody killed must not take this process with it.
        static constexpr char word[] = "rendu\n";
        ::send(line_, word, sizeof word - 1, MSG_NOSIGNAL);
        ::close(std::exchange(line_, -1));
    }

private:
    int line_;
};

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
    // A line read whole is the run's word; the line closing without one is the run's end,
    // whatever became of the marker meanwhile (its folder deleted, say).
    return QStringLiteral("read -r said && exit 0\n"
                          "pactl set-sink-mute \"$3\" 0 && rm -f -- \"$2\"\n"
                          "exit 0\n");
}

std::unique_ptr<MuteWatchdog> PulseOutputMute::startWatchdog(
    qint64 pid, const QString &marker, const QString &sink)
{
    // The watchdog works in the marker's folder, handed over open: the folder this run wrote
    // the marker in, wherever it has been moved since, never another one put at its name.
    if (marker.isEmpty())
        return nullptr; // no marker was written (no state folder): no way back to leave
    const QFileInfo file(marker);
    const std::optional<OwnFolder> folder = OwnFolder::open(file.path());
    if (!folder)
        return nullptr;
    // Close-on-exec: no other program this process starts keeps the line open past its end.
    int ends[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return nullptr;
    int theirs = ends[1];
    if (theirs == STDIN_FILENO) { // this process runs with no input of its own
        theirs = ::fcntl(ends[1], F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
        ::close(ends[1]);
    }
    // Started at every take that mutes: without a fork of this process (see spawnDetached).
    // "parlio-son" is $0: the name the shell shows in process lists and error messages.
    const bool started = theirs >= 0
        && spawnDetached(QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"), watchdogScript(), QStringLiteral("parlio-son"), QString::number(pid),
                file.fileName(), sink},
            folder->descriptor(), theirs);
    if (theirs >= 0)
        ::close(theirs);
    if (!started) {
        ::close(ends[0]);
        return nullptr;
    }
    return std::make_unique<LineToWatchdog>(ends[0]);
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
