#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace platform {

// The mute switch of the sound server's outputs (sinks), named by their persistent names,
// and the watchdog process that unmutes one when Parlio dies while it holds it muted.
class OutputMute {
public:
    virtual ~OutputMute() = default;

    // The default output's persistent name; none when the server cannot be asked.
    virtual std::optional<QString> defaultSink() = 0;
    // Whether that output is muted; none when there is no such output or it cannot be read.
    virtual std::optional<bool> isMuted(const QString &sink) = 0;
    // Sets the switch; false when the server refused or did not answer.
    virtual bool setMuted(const QString &sink, bool muted) = 0;

    // Starts, detached, a shell that polls every second whether process `pid` is alive and
    // the file `marker` exists: it ends once the marker is gone, and when the process has
    // died with the marker still there, it unmutes `sink` and, once that worked, deletes the
    // marker (a failed unmute leaves it for the next launch). The values reach the script as
    // positional parameters, never inside its text. `marker` is the path this process wrote
    // the marker at (a held folder's name included): the watchdog is handed its folder open
    // and finds the marker there wherever the folder has been moved since. False when the
    // marker is empty (none was written), its folder cannot be opened or the shell could not
    // be started.
    virtual bool startWatchdog(qint64 pid, const QString &marker, const QString &sink) = 0;

    // PulseAudio (and pactl for the watchdog) unless a test installed another.
    static OutputMute &shared();
    static void install(std::unique_ptr<OutputMute> mute);
};

} // namespace platform
