#pragma once

#include <QString>

// Mutes the sound output while a dictation records, so that music or a video does not drown
// the voice, and makes sure a Parlio that dies meanwhile does not leave the computer silent.
//
// The output muted is the default output at mute() time, remembered by its persistent name:
// restore(), the watchdog and restoreAfterCrash() unmute that very output, even when the
// default changed during the take, and never an output the user muted. While muted, the
// marker file "parlio-son-coupe" (in $XDG_STATE_HOME/Parlio, holding the output's name) and
// the setting "muteRestore" (standard settings, never the demo suite) exist, and one
// watchdog process unmutes the output once Parlio's process is gone. The marker and the
// watchdog come before the switch, and the marker goes only after an unmute that worked, so a
// run killed at any moment never leaves the output muted past the next launch.
//
// Main thread only; all operations are synchronous and report nothing.
class SystemAudio {
public:
    SystemAudio() = delete;

    // Mutes the default output unless it is muted already (by the user, or by this run).
    static void mute();
    // Unmutes what this run muted; nothing otherwise. Once the unmute worked, the marker is
    // gone on return; the setting at once for this run, in its file a moment later.
    static void restore();
    // At launch: when a previous run died holding the output muted and its watchdog did not
    // unmute it (the marker is still there, with or without the setting), unmutes it and
    // then clears the marker and the setting; an unmute that fails keeps them for next time.
    static void restoreAfterCrash();

    static QString markerPath();
    // Whether this run holds the output muted.
    static bool holding();
    // Forgets this run's state (tests only).
    static void resetForTesting();
};
