#include "checks/entry.h"

#include "checks/command_line.h"
#include "checks/launch.h"
#include "checks/qml_modules.h"
#include "checks/run_choice.h"

#include "platform/french_interface.h"

#include <QFile>

#include <cstdio>

namespace checks {

namespace {

// "Parlio : <the application or the flag> a besoin d'un affichage X11 (DISPLAY).", naming the
// display that was named, and whether it did not answer or refused this user.
QString noDisplayLine(const std::optional<ChosenCheck> &chosen, const DisplayFound &display)
{
    const QString what = chosen ? QString::fromLatin1(chosen->row->flag) : QStringLiteral("l'application");
    QString line
        = QStringLiteral("Parlio : ") + what + QStringLiteral(" a besoin d'un affichage X11 (DISPLAY)");
    if (!display.named.isEmpty()) {
        line += QStringLiteral(" : « ") + display.named
            + (display.refused ? QStringLiteral(" » refuse l'accès") : QStringLiteral(" » injoignable"));
    }
    return line + QStringLiteral(".\n");
}

} // namespace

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
    // Without a display, or with one named that does not answer or refuses this user, or a
    // platform named that cannot open its display, Qt would end the process with an abort and
    // lines in English.
    if (needsDisplay(chosen)) {
        if (const DisplayFound display = findDisplay(); !display.usable) {
            std::fputs(noDisplayLine(chosen, display).toUtf8().constData(), stderr);
            return 1;
        }
    }
    if (!chosen)
        return launchApplication(argc, argv);
    return chosen->row->run(CheckStart{argc, argv, chosen->at});
}

} // namespace checks
