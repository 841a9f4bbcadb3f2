// Mutes the output as a dictation would, says so, and waits to be killed: the mute tests kill
// it with SIGKILL and watch the watchdog unmute.
//
// With "--on-request", it holds the state folder first, as a run does from its start, says
// "ready", and then mutes or restores at each line "mute" or "restore" on its standard input,
// so that a test can move the folder in between. At "look" it looks the state folder up, as
// any write of a run does, and hands on what that lookup told ("looked").
#include "audio/system_audio.h"
#include "platform/folders.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

void say(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

void mute()
{
    SystemAudio::mute();
    say(SystemAudio::holding() ? "muted" : "not muted");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (QCoreApplication::arguments().contains(QStringLiteral("--on-request"))) {
        say(platform::folders::stateDir().isEmpty() ? "no state folder" : "ready");
        for (std::string line; std::getline(std::cin, line);) {
            if (line == "mute")
                mute();
            else if (line == "restore") {
                SystemAudio::restore();
                say("restored");
            } else if (line == "look") {
                platform::folders::stateDir();
                QCoreApplication::processEvents();
                say("looked");
            }
        }
    } else {
        mute();
    }
    for (;;)
        QThread::sleep(60);
}
