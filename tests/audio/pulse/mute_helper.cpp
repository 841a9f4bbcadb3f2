// Mutes the output as a dictation would, says so, and waits to be killed: the mute tests kill
// it with SIGKILL and watch the watchdog unmute.
#include "audio/system_audio.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    SystemAudio::mute();
    std::printf(SystemAudio::holding() ? "muted\n" : "not muted\n");
    std::fflush(stdout);
    for (;;)
        QThread::sleep(60);
}
