#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace platform {

// The watchdog started for one mute, and this run's line to it. The watchdog unmutes the
// output once this line closes without a word: this process ended, however it ended, or let
// go of the line. It knows nothing else of the run: neither a marker deleted with its folder
// nor a process number used again can keep it from giving the sound back.
class MuteWatchdog {
public:
    // Closes the line: unless standDown() came first, the watchdog unmutes the output now.
    virtual ~MuteWatchdog() = default;
    // This run gave the output back (or another watchdog took over): the watchdog ends without
    // touching it.
    virtual void standDown() = 0;
};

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

    // Starts, detached, a shell that waits on its line from this process (MuteWatchdog): at a
    // word it ends; when the line closes without one, it unmutes `sink` and, once that worked,
    // deletes the marker (a failed unmute leaves it for the next launch). The values reach the
    // script as positional parameters, never inside its text; `pid` (this process) names the
    // run it watches in process lists. `marker` is the path this process wrote the marker at
    // (a held folder's name included): the watchdog is handed its folder open and deletes the
    // marker there wherever the folder has been moved since. Null when the marker is empty
    // (none was written), its folder cannot be opened or the shell could not be started.
    virtual std::unique_ptr<MuteWatchdog> startWatchdog(
        qint64 pid, const QString &marker, const QString &sink)
        = 0;

    // PulseAudio (and pactl for the watchdog) unless a test installed another.
    static OutputMute &shared();
    static void install(std::unique_ptr<OutputMute> mute);
};

} // namespace platform
