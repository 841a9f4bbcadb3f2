#pragma once

#include "checks/check_table.h"

#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

// The console checks of the dictation road: recording, transcription, paste and commands.
// Each `run…` is a row of the flag table: it makes the application object its check needs
// and returns the exit code. The check itself runs on an application object that already
// exists, printing through printLine(), so that tests can run it in their own process.
namespace checks {

// --pastetest: a sentence pasted at the cursor, the clipboard watched for 3.5 s.
int runPasteCheck(CheckStart start);
int pasteCheck();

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

} // namespace checks
