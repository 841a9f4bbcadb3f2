#include "checks/entry.h"

#include "checks/command_line.h"
#include "checks/launch.h"
#include "checks/qml_modules.h"
#include "checks/run_choice.h"

#include "platform/french_interface.h"

#include <QFile>

#include <cstdio>

namespace checks {

int runParlio(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QFile::decodeName(argv[i]));
    setArgs(CommandLine(arguments));
    useQmlModules();
    // The application, the screen generator and every check that draws show numbers and
    // dates the French way, whatever LANG says.
    platform::useFrenchFormats();

    // One check and the process ends, or no flag counts and Parlio starts.
    const auto chosen = chooseRun(args());
    // Without a display Qt would end the process with an abort and a line in English.
    if (needsDisplay(chosen) && !displayReachable()) {
        const QString what
            = chosen ? QString::fromLatin1(chosen->row->flag) : QStringLiteral("l'application");
        std::fputs(
            (QStringLiteral("Parlio : ") + what + QStringLiteral(" a besoin d'un affichage X11 (DISPLAY).\n"))
                .toUtf8()
                .constData(),
            stderr);
        return 1;
    }
    if (!chosen)
        return launchApplication(argc, argv);
    return chosen->row->run(CheckStart{argc, argv, chosen->at});
}

} // namespace checks
