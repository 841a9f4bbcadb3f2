#pragma once

#include "audio/local_whisper.h"
#include "audio/relay/relay_failure.h"

#include <QString>

namespace audio::local {

// Where the on-device model stands as the user sees it: whether they turned it on, how far
// its preparation got, and what is on disk. The texts of the pill and of the settings are
// worked out from it, so that neither sends the user to a switch that is already on.
struct ModelStatus {
    bool wanted = false; // "localTranscription" is on
    LocalWhisper::State state = LocalWhisper::State::Waiting;
    double fraction = 0; // while downloading
    QString failure; // the preparation's own words, while failed
    bool installed = false; // a model file with its marker: what the local backend uses
    bool fileInPlace = false; // a model file is at its place, marker or not: a failure was the load's

    // The switch, the given model (none reads as unsupported) and the disk, now.
    static ModelStatus of(const LocalWhisper *model);
};

// A failure's own words as the end of a sentence: trimmed, no final full stop, and a
// lower-case first letter.
QString failureClause(QString failure);

// Where a model file can be put by hand so that nothing is downloaded, as the user reads it
// ("~/.local/share/Parlio/models/<variant>/ggml-<name>.bin"); empty for an unknown variant.
QString placeForModelFile();

// What the pill says when this computer's own backend could not transcribe for want of a
// usable model (`cause` NoModel or ModelUnreadable): what failed and what to do, given the
// switch and the model. Any other cause keeps the backend's own sentence.
QString backendModelText(RelayFailure::LocalCause cause, const ModelStatus &status);

} // namespace audio::local
