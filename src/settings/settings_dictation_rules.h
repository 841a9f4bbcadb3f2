#pragma once

#include "audio/audio_inputs.h"
#include "audio/local_whisper.h"
#include "audio/system_audio.h"

#include <QList>
#include <QString>

#include <optional>

// What the dictation section shows, worked out from the page's values and the devices.
namespace settings_dictation {

struct Option {
    QString value;
    QString label;
    friend bool operator==(const Option &, const Option &) = default;
};

// Spoken language: Auto (empty, detection), Français, English.
QList<Option> languageOptions();
// Every translation target, "Désactivée" (empty) first.
QList<Option> translateOptions();
// Aucun, Léger, Moyen.
QList<Option> cleanupOptions();

QString cleanupExampleInput();
// What the level would write from the example input; any unknown level writes like "medium".
QString cleanupExampleOutput(const QString &level);

// The chosen microphone is unplugged: one is chosen and none of the inputs has its id.
bool micUnplugged(const QString &micUID, const QList<AudioInputs::Input> &inputs);
// The microphone row's help text: which microphone listens now. Asks the devices afresh.
QString micHelp(const QString &micUID, const QList<AudioInputs::Input> &inputs);
// The picker's entries: the system default, the unplugged choice (so the picker still shows
// it) and every input.
QList<Option> micEntries(const QString &micUID, const QList<AudioInputs::Input> &inputs);
// The name stored beside a chosen id: that of the first input with the id, else empty.
QString micNameFor(const QString &uid, const QList<AudioInputs::Input> &inputs);

// The on-device transcription row.
struct LocalRow {
    QString help;
    bool good = false; // the help is green
    bool retry = false; // "Réessayer" is shown
    bool progress = false; // the download bar is shown
    double fraction = 0;
    bool toggle = true; // the switch is shown
    friend bool operator==(const LocalRow &, const LocalRow &) = default;
};

// What the download has told of itself: the file's announced size (0 before the hub said it)
// and why it failed.
struct LocalDownload {
    qint64 bytes = 0;
    QString failure;
    // This computer's own backend stands for the online service: it has no model but this
    // one, so no dictation goes "online" while the model is missing, and nothing ever leaves
    // the computer.
    bool onlineIsThisComputer = false;
    // A model file with its marker is on disk: this computer's own backend transcribes with it.
    bool installed = false;
    // A model file is at its place, marker or not: a failure was then the load's.
    bool fileInPlace = false;
    // Where a model file can be put by hand so that nothing is downloaded (shown when no
    // model is there to use); empty: not said.
    QString place{};
};

// What the statistics row says: the numbers shared between the account's devices, or, with
// this computer's own backend, that they stay on this computer.
QString statisticsHelp(bool backendIsThisComputer);

// What the muting row says: what muting does, or, when a mute would lack its way back, that
// the sound is not muted and why. `stateFolder`: the state folder as the user knows it (the
// user's own link there with where it leads, when refused); `refusal`: why it is refused, in
// the log's words.
QString muteHelp(SystemAudio::WayBack wayBack, const QString &stateFolder, const QString &refusal);

// No model at all (none installed) reads as unsupported.
LocalRow localRow(bool localMode, std::optional<LocalWhisper::State> state, double fraction,
    const LocalDownload &download = {});
// The whole percentage of a download fraction, never failing on an odd value.
int downloadPercent(double fraction);

} // namespace settings_dictation
