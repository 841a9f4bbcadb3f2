#pragma once

#include "checks/check_table.h"

#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <functional>

namespace platform {
class Clock;
}

// The console checks of the dictation road: recording, transcription, paste and commands.
// Each `run…` is a row of the flag table: it makes the application object its check needs
// and returns the exit code. The check itself runs on an application object that already
// exists, printing through printLine(), so that tests can run it in their own process.
namespace checks {

// --pastetest: a sentence pasted at the cursor, the clipboard watched for 3.5 s.
int runPasteCheck(CheckStart start);
// Pastes and returns at once; the clipboard lines follow every 0.25 s, and `done` runs after
// the last one (3.5 s) with the exit code.
void pasteCheck(std::function<void(int)> done);

// --streamtest: the piece streamer's cuts, a written piece, the names of a screen text.
int runStreamCheck(CheckStart start);
int streamCheck();

// --learntest [--ia]: names learned from corrections; with --ia the relay experiment.
int runLearnCheck(CheckStart start);
int learnCheck();
// The relay reachability experiment and the classification of four words.
QCoro::Task<int> relayReachability();

// --pointstest: the spoken Enter command, the loudest channel, the microphone preference.
int runPointsCheck(CheckStart start);
int pointsCheck();

// --commandtest <sentence>…: whether each sentence reads as a command.
int runCommandCheck(CheckStart start);
int commandCheck(const QStringList &sentences);

// --transformtest <instruction> <text>: one spoken command through the relay.
int runTransformCheck(CheckStart start);
QCoro::Task<int> transformCheck(QString instruction, QString text);

// --normalize <file>: the file a take's transcription would use.
int runNormalizeCheck(CheckStart start);
int normalizeCheck(const QString &file);

// --relaytest: the relay and sign-in requests as built, scripted answers decoded, history
// labels, and the backend's answers to four requests it must refuse.
int runRelayCheck(CheckStart start);
QCoro::Task<int> relayCheck();

// Readies the on-device model before a check transcribes: starts or joins its preparation,
// prints the download's progress by tens and one line on how it ended. Never fails.
QCoro::Task<> prepareLocalWhisper();
// The engine's name as the transcription checks print it.
QString engineName(bool local);

// --selftest <file>: one recording through transcription and clean-up, as a dictation.
int runSelfTest(CheckStart start);
QCoro::Task<int> selfTest(QString file);

// --transcribetest <file>…: the transcription chain on each file, one JSON line each.
int runTranscribeCheck(CheckStart start);
QCoro::Task<int> transcribeCheck(QStringList files);

// --cleantest: one hesitant sentence cleaned up at each of the three levels.
int runCleanCheck(CheckStart start);
QCoro::Task<int> cleanCheck();

// --mictest <folder>: 1.5 s from every input through the stored-choice path, one file each.
int runMicCheck(CheckStart start);
int micCheck(const QString &folder);

// --micratetest <folder>: the dictation recorder on the computer's own microphone at 44.1
// and 48 kHz, another input being the default, the output muted half-way.
int runMicRateCheck(CheckStart start);
int micRateCheck(const QString &folder);

// --meetingmictest <folder>: the meeting microphone, the other participants and the live
// microphone for 5 s at each rate.
int runMeetingMicCheck(CheckStart start);
int meetingMicCheck(const QString &folder);

// --micmissingtest <png>: the fallbacks when the chosen microphone is missing, and the pill
// showing the note drawn into the file.
int runMicMissingCheck(CheckStart start);
int micMissingCheck(const QString &pngFile);

// --musictest <folder> <label>: 4 s from the default input and from every input, what each
// heard, the takes kept in the folder.
int runMusicCheck(CheckStart start);
int musicCheck(const QString &folder, const QString &label);

// --mutetest: the output muted as a dictation mutes it, for 20 s, then restored.
int runMuteCheck(CheckStart start);
int muteCheck(double seconds);

// --streamlive <file>: how long the user waits after releasing the key, the whole file sent
// at once against pieces cut at pauses, then what names read from the screen change. Every
// time printed is read on `clock`.
int runStreamLive(CheckStart start);
QCoro::Task<int> streamLive(QString file, const platform::Clock &clock);

} // namespace checks
