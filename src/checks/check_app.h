#pragma once

#include <QCoreApplication>

#include <memory>

namespace checks {

// Which application object a check needs.
enum class CheckDisplay {
    none, // console work only: settings, files, the network, the sound server
    screen, // the user's display: clipboard, key presses, the application in front
    offscreen, // pictures drawn in memory; no display needed, no window shown
};

// Makes the application object of a check, named as Parlio is so that the check reads and
// writes the same settings and folders as the application.
std::unique_ptr<QCoreApplication> makeCheckApp(int &argc, char **argv, CheckDisplay display);

} // namespace checks
