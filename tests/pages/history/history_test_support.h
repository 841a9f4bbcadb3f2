#pragma once

#include "store/dictation.h"

#include "fakes/fake_recording_player.h"

#include <QDateTime>
#include <QString>

namespace historyTest {

// What the shared player was asked to play during the running test.
fakes::FakeRecordingPlayer::Log &recordings();

// A successful dictation of `text` made in Notes at `date`.
Dictation record(const QString &text, const QDateTime &date);
// A failed dictation whose recording is kept under `audio`.
Dictation failedRecord(const QDateTime &date, const QString &audio);

} // namespace historyTest
