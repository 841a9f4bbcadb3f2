#pragma once

#include <QObject>
#include <QString>

// Mutes the sound output while a dictation records, so that music or a video does not drown
// the voice, and makes sure a Parlio that dies meanwhile does not leave the computer silent.
//
// The output muted is the default output at mute() time, remembered by its persistent name:
// restore(), the watchdog and restoreAfterCrash() unmute that very output, even when the
// default changed during the take, and never an output the user muted. While muted, the
// marker file "parlio-son-coupe" (in $XDG_STATE_HOME/Parlio, holding the output's name) and
// the setting "muteRestore" (standard settings, never the demo suite) exist, and one
// watchdog process unmutes the output once Parlio's process is gone without having given
// the sound back (platform::MuteWatchdog): neither the marker's folder deleted meanwhile nor
// anything else done to the marker keeps it from doing so. The marker and the watchdog come
// before the switch, and the output is never muted without both: with no state folder to
// write the marker in, no marker written or no watchdog started, the dictation goes on with
// the sound on (wayBack() says why). The marker goes only after an unmute that worked, so a
// run killed at any moment never leaves the output muted past the next launch. A state folder
// deleted while the output is muted and then taken up again gets the marker again, with a
// watchdog of its own.
//
// Main thread only; all operations are synchronous.
class SystemAudio {
public:
    SystemAudio() = delete;

    // What a mute did.
    enum class Muted {
        now, // the default output was muted, with its way back
        heldAlready, // this run holds it muted already
        byTheUser, // it was muted already, by somebody else: left as it is
        noOutput, // no sound server or no default output to mute
        noSwitch, // the output's mute switch could not be read or set
        noWayBack, // its way back could not be made (wayBack() says why): left on
    };
    // Mutes the default output unless it is muted already (by the user, or by this run) or
    // its way back cannot be made.
    static Muted mute();
    // Unmutes what this run muted; nothing otherwise. Once the unmute worked, the marker is
    // gone on return; the setting at once for this run, in its file a moment later.
    static void restore();
    // At launch: when a previous run died holding the output muted and its watchdog did not
    // unmute it (the marker is still there, with or without the setting), unmutes it and
    // then clears the marker and the setting; an unmute that fails keeps them for next time.
    // A setting without its marker is cleared and nothing touched: the marker went with the
    // unmute (or with its folder, and the watchdog unmuted anyway). Without a state folder to
    // look in, the setting is kept for a launch that can look.
    static void restoreAfterCrash();

    // What a mute would lack to have its way back.
    enum class WayBack {
        ready, // nothing known to lack
        noStateFolder, // the state folder is refused (platform::folders::refusalOf(statePath()))
        noMarker, // the last mute could not write its marker there
        noWatchdog, // the last mute could not start its watchdog
    };
    // Looks the state folder up now; the last mute's lacks stay until a mute works or the
    // state folder is taken up again.
    static WayBack wayBack();
    // `lack` in a few French words, with the folder or file concerned as the user knows it
    // ("marqueur impossible à écrire : …"); empty for ready.
    static QString lackWords(WayBack lack);

    static QString markerPath();
    // Whether this run holds the output muted.
    static bool holding();
    // Forgets this run's state (tests only).
    static void resetForTesting();
};

// Tells when SystemAudio::wayBack() may answer otherwise: a mute was refused for want of its
// way back or done again, or the state folder was taken up again. Main thread.
class MuteWayBackNotice : public QObject {
    Q_OBJECT
public:
    static MuteWayBackNotice &shared();

Q_SIGNALS:
    void changed();
};
