#pragma once

// One run of Parlio as far as its files go, for the tests of what it leaves on disk: a start,
// a dictation kept with its recording, a purge, a meeting recorded with its live text and
// end-of-meeting scratch, the sound muted, statistics shared, a session and settings saved,
// the on-device model's files and the local backend's folder.
#include "fakes/fake_output_mute.h"
#include "fakes/fake_secret_store.h"
#include "platform/held_folder.h"
#include "store/store.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace files_rig {

struct Run {
    // The run's store, opened at its start.
    std::unique_ptr<Store> store;
    // The take was recorded in the scratch folder.
    bool takeRecorded = false;
    // The name the take was kept under in the audio folder, if it was.
    std::optional<QString> kept;
    // The meeting's microphone was recorded in the meetings' folder.
    bool meetingRecorded = false;
    bool backendStarted = false;
    bool modelMarked = false;
    // Still held, as while a meeting runs.
    std::unique_ptr<platform::HeldFolder> liveFolder;
    std::unique_ptr<platform::HeldFolder> gapFolder;
};

// Everything above at `now` (the real time: the files of other programs in the tests are
// dated by it). Every write is finished when it returns.
Run runParlio(const QDateTime &now, fakes::FakeSecretStore &secrets, fakes::FakeOutputMute &output);

// A second of a tone as a recording: the real m4a writer.
bool writeRecording(const QString &path, bool fragmented);

// The statistics sync's own files: a day waiting for its upload, and another computer's day.
void writeSharedStatistics();

// A one-second dictation of `text` at `when`.
Dictation dictationAt(const QString &text, const QDateTime &when);

// The texts of these dictations, sorted.
QStringList sortedTexts(const QList<Dictation> &dictations);

// The texts of the dictations a history file holds, sorted; none when it cannot be read.
QStringList historyTexts(const QString &historyFile);

// The folders Parlio owns: support, state, scratch and settings.
QStringList ownedRoots();

// Every entry under `root`, `root` included, that is not a 0700 folder or a 0600 file, with
// its mode; links and anything else are reported too.
QStringList notPrivate(const QString &root);

} // namespace files_rig
