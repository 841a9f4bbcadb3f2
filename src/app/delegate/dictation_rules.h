#pragma once

#include "store/hotkey_def.h"

#include <QString>

// The thresholds and small decisions of one dictation, apart from the delegate that applies
// them, so each can be read (and tested) on its own. Times in seconds, levels 0 to 1.
namespace dictation {

// A press released sooner than this is a tap: the first half of a possible double press.
inline constexpr double shortTap = 0.35;
// A second press this soon after a tap's release starts hands-free dictation.
inline constexpr double doublePress = 0.4;
// Takes shorter than this are dropped without a trace.
inline constexpr double shortestTake = 0.35;
// Below this peak a take is transcribed from its louder copy.
inline constexpr double quietPeak = 0.35;
// A dictation key that is a modifier starts a take only once held alone this long: a shorter
// press, or one joined by another key or button meanwhile, was the user's own shortcut or
// typing (AltGr for "@", Ctrl for Ctrl+C).
inline constexpr double holdAlone = 0.3;
// What the dictation key is, for the rules of a held modifier.
enum class HeldKey {
    notModifier, // a key combination or a mouse button: acts at once
    control, // a Ctrl key alone: Ctrl+C sent while it is held is still Ctrl+C
    otherModifier, // Alt (AltGr), Shift, Super, fn alone: a key sent while held would change
};
HeldKey heldKeyOf(const HotkeyDef &key);

// When the silent-microphone check looks at the take.
inline constexpr double silentMicCheck = 0.7;
// An empty transcription of a shorter take is forgotten, not stored as failed.
inline constexpr double keptEmptyFrom = 2.0;
// After a paste, the history waits this long at most for the field to read the text.
inline constexpr double pasteReadWait = 0.5;

// The pill's badge while listening, from the take's circumstances.
struct BadgeFacts {
    bool selection = false; // the take will be a command on selected text
    QString target; // the translation's language code; empty for none
    bool whisper = false;
    bool handsFree = false;
    bool fellBack = false; // the recorder does not use the chosen microphone
    QString fallbackNote;
};
QString badge(const BadgeFacts &facts);

// The peak under which a stopped take counts as silent.
double silenceThreshold(bool whisper, bool usingChosenMic);

// The pill's level for the recorder's level: whisper mode shows quiet speech louder.
double shownLevel(double level, bool whisper);

// Whether an interrupted take is worth keeping in the history as dismissed: long enough and
// with something heard.
bool keepsInterrupted(double seconds, double peak);

// The notice of the clean-up as the user reads it: when the text went to the clipboard
// instead of a field, what was "collé" (pasted) is "copié" (copied).
QString noticeText(const QString &notice, bool toClipboard);

// Whether a translation asked with nothing copied is too short to be ordinary text.
bool tooShortToDictate(const QString &text);

} // namespace dictation
