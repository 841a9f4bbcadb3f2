// --musictest <folder> <label>: records 4 s through the dictation recorder from the default
// input, then from every input in turn, and prints what each take heard. The label begins
// every line and every file name, so that takes of several runs can lie side by side.
#include "checks/check_app.h"
#include "checks/command_line.h"
#include "checks/console.h"
#include "checks/dictation_checks.h"
#include "checks/mic_choice.h"

#include "audio/audio_inputs.h"
#include "audio/capture/recorder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <optional>

namespace checks {

namespace {

// Length of each take in seconds. The loop below measures it from just before `start()`, so the
// recorder's start-up time counts against the take.
constexpr double takeSeconds = 4.0;
// Seconds between two level readings. A 4 s take gets at most about 80 readings (4 / 0.05), and
// fewer when `spin` or the recorder's start takes longer.
constexpr double readEvery = 0.05;

QString twoDecimals(double value)
{
    // Fixed notation with two decimals. For example, 0.3456 prints as "0.35".
    return QString::number(value, 'f', 2);
}

} // namespace

// Returns 0 whatever the takes give, even when a recorder does not start. Each outcome shows only
// as a printed line.
int musicCheck(const QString &folder, const QString &label)
{
    // Creates the folder and any missing parents, so that the copies below have a place to go.
    QDir().mkpath(folder);
    // Held for the whole function, across every `choose()` call made below.
    const SavedMicChoice saved;
    // The first entry has an empty id and stands for the default input. Its name is only ever
    // printed.
    QList<AudioInputs::Input> inputs{{QString(), QStringLiteral("défaut")}};
    inputs.append(AudioInputs::list());

    for (const AudioInputs::Input &input : inputs) {
        // The default input is chosen with an empty id and an empty name. Any other input passes
        // its own id and name.
        SavedMicChoice::choose(input.id, input.id.isEmpty() ? QString() : input.name);
        // A fresh recorder for each input, built only after that input has been chosen.
        audio::Recorder recorder;
        QElapsedTimer elapsed;
        elapsed.start();
        if (!recorder.start()) {
            say({label, input.name, QStringLiteral("ne démarre pas")});
            continue;
        }
        std::optional<double> firstSound;
        float loudest = 0;
        float sum = 0;
        int readings = 0;
        while (double(elapsed.elapsed()) / 1000 < takeSeconds) {
            spin(readEvery);
            const float level = recorder.level();
            // The first non-zero level gives the time of the first sound. It is counted from
            // before `start()`, so any start-up delay is included.
            if (level > 0 && !firstSound)
                firstSound = double(elapsed.elapsed()) / 1000;
            loudest = std::max(loudest, level);
            sum += level;
            ++readings;
        }
        recorder.stop();

        // For example, label "a" and input "USB Mic" give the file "a-USB_Mic.m4a".
        QString name = input.id.isEmpty() ? QStringLiteral("defaut") : input.name;
        name.replace(QLatin1Char(' '), QLatin1Char('_'));
        const QString kept = QDir(folder).filePath(label + QLatin1Char('-') + name + QStringLiteral(".m4a"));
        // `QFile::copy` does not overwrite an existing file, so a take from an earlier run with
        // the same label is removed first.
        QFile::remove(kept);
        QFile::copy(recorder.url(), kept);

        // The average divides by at least 1, so a take with no readings prints 0.00 rather than
        // dividing by zero.
        say({label, QStringLiteral("|"), input.name, QStringLiteral("| écoute :"), recorder.listeningTo(),
            QStringLiteral("| 1er son :"),
            firstSound ? twoDecimals(*firstSound) + QStringLiteral(" s") : QStringLiteral("jamais"),
            QStringLiteral("| niveau moyen :"), twoDecimals(sum / float(std::max(readings, 1))),
            QStringLiteral("| max :"), twoDecimals(loudest), QStringLiteral("| repli :"),
            truth(recorder.fellBack())});
    }
    return 0;
}

int runMusicCheck(CheckStart start)
{
    const auto app = makeCheckApp(start.argc, start.argv, CheckDisplay::none);
    const QStringList &arguments = args().arguments();
    // The folder is the first argument after the flag, made absolute from the current folder. The
    // label is the second argument.
    return musicCheck(
        QDir::current().absoluteFilePath(arguments.at(start.at + 1)), arguments.at(start.at + 2));
}

} // namespace checks
