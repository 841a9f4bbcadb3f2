// --normalize <file>: the level normalisation of a take; prints the file that the
// transcription would use (a louder copy, or the file itself).
#include "checks/check_app.h"
#include "checks/command_line.h"
#include "checks/console.h"
#include "checks/dictation_checks.h"

#include "audio/capture/recorder.h"

#include <QDir>

namespace checks {

int normalizeCheck(const QString &file)
{
    printLine(audio::Recorder::normalized(file));
    return 0;
}

int runNormalizeCheck(CheckStart start)
{
    const auto app = makeCheckApp(start.argc, start.argv, CheckDisplay::none);
    // A relative path is taken from the current folder, as a file address would be.
    return normalizeCheck(QDir::current().absoluteFilePath(args().arguments().at(start.at + 1)));
}

} // namespace checks
