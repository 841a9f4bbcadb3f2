// --mictest <folder>: records about 1.5 s from every input in turn, each found again through
// the stored choice as a dictation finds it, and writes one file per input.
#include "checks/check_app.h"
#include "checks/command_line.h"
#include "checks/console.h"
#include "checks/dictation_checks.h"
#include "checks/mic_choice.h"

#include "audio/audio_inputs.h"
#include "audio/capture/device_recorder.h"
#include "audio/capture/recorder.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <cstdlib>

namespace checks {

// Each listed input is stored as the user's choice, then found again through AudioInputs::chosen,
// as a dictation would find it. Inputs that cannot be resolved and recorders that do not open are
// reported and skipped.
int micCheck(const QString &folder)
{
    QDir().mkpath(folder);
    const SavedMicChoice saved;
    for (const AudioInputs::Input &input : AudioInputs::list()) {
        SavedMicChoice::choose(input.id, input.name);
        const auto device = AudioInputs::chosen();
        if (!device) {
            say({QStringLiteral("ÉCHEC introuvable"), input.name});
            continue;
        }
        // Named by a hash of the input's name, so any name gives a valid file name. Two inputs
        // with the same name write to the same file.
        const QString file
            = QDir(folder).filePath(QString::number(qHash(input.name)) + QStringLiteral(".m4a"));
        const auto recorder
            = audio::DeviceRecorder::create(*device, file, audio::Recorder::Settings::rate, false);
        if (!recorder) {
            say({QStringLiteral("NE S'OUVRE PAS"), input.name});
            continue;
        }
        // Records for 1.5 s by turning the event loop.
        spin(1.5);
        // Level and whether data arrived are read before stop.
        const float level = recorder->level();
        const bool heard = recorder->gotData();
        recorder->stop();
        say({input.name, QStringLiteral("| son reçu :"), truth(heard), QStringLiteral("| niveau :"),
            number(level), QStringLiteral("| fichier :"), QString::number(QFileInfo(file).size()),
            QStringLiteral("octets")});
    }
    // Always 0: problems show only in the printed lines.
    return 0;
}

int runMicCheck(CheckStart start)
{
    const auto app = makeCheckApp(start.argc, start.argv, CheckDisplay::none);
    // The folder is the first argument after the flag, made absolute against the current folder.
    return micCheck(QDir::current().absoluteFilePath(args().arguments().at(start.at + 1)));
}

} // namespace checks
