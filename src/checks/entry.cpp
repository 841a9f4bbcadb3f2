#include "checks/entry.h"

#include "checks/command_line.h"
#include "checks/display_found.h"
#include "checks/display_refusal.h"
#include "checks/launch.h"
#include "checks/qml_modules.h"
#include "checks/qt_arguments.h"
#include "checks/run_choice.h"

#include "platform/french_interface.h"

#include <QFile>

#include <cstdio>
#include <optional>

namespace checks {

namespace {

// Where the run draws, settled before any application object exists: a platform that cannot
// open its display makes Qt end the process with an abort and lines in English. On the
// user's display, the platform chosen goes to Qt in `qt`; nothing when there is none to use,
// which one French line has said.
std::optional<CheckDisplay> settleDisplay(const std::optional<ChosenCheck> &chosen, QtArguments &qt)
{
    switch (screenOf(chosen)) {
    case CheckScreen::none:
        return CheckDisplay::none;
    case CheckScreen::inMemory:
        return CheckDisplay::offscreen;
    case CheckScreen::userWhenNamed:
        if (!displayNamed())
            return CheckDisplay::offscreen;
        break;
    case CheckScreen::user:
        break;
    }
    // Without a display, or with one named that does not answer or refuses this user, or
    // platforms named that cannot open theirs.
    const DisplayFound found = findDisplay();
    if (found.platform.isEmpty()) {
        const QString what
            = chosen ? QString::fromLatin1(chosen->row->flag) : QStringLiteral("l'application");
        std::fputs(displayRefusal(what, found).toUtf8().constData(), stderr);
        return std::nullopt;
    }
    qt.usePlatform(QFile::encodeName(found.platform));
    return CheckDisplay::screen;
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
    QtArguments qt(argc, argv);
    const std::optional<CheckDisplay> display = settleDisplay(chosen, qt);
    if (!display)
        return 1;
    if (!chosen)
        return launchApplication(qt.argc(), qt.argv());
    return chosen->row->run(CheckStart{qt.argc(), qt.argv(), chosen->at, *display});
}

} // namespace checks
