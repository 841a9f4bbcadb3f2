#pragma once

#include "platform/output_mute.h"

namespace platform {

class PulseConnection;

// Output muting over the shared sound-server connection; each question waits a short,
// bounded time. The watchdog is "/bin/sh -c <fixed script> parlio-son PID MARKER SINK", started
// in the marker's folder with MARKER the marker's name there and, as its standard input, one
// end of a socket pair whose other end only this process holds (close-on-exec): the line that
// closes when this process ends. It unmutes with pactl, which reaches the same server
// (PipeWire's PulseAudio service too).
class PulseOutputMute final : public OutputMute {
public:
    PulseOutputMute();
    ~PulseOutputMute() override;

    std::optional<QString> defaultSink() override;
    std::optional<bool> isMuted(const QString &sink) override;
    bool setMuted(const QString &sink, bool muted) override;
    std::unique_ptr<MuteWatchdog> startWatchdog(
        qint64 pid, const QString &marker, const QString &sink) override;

    // The script the watchdog runs: fixed text, its values in "$1" (pid, for process lists),
    // "$2" (the marker's name in the folder it runs in) and "$3" (sink); its line on its
    // standard input.
    static QString watchdogScript();

private:
    std::shared_ptr<PulseConnection> connection_;
};

} // namespace platform
