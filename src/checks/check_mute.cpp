// --mutetest: mutes the sound output the way a dictation does, waits 20 s (the process can be
// ended from outside meanwhile: the mute's watchdog then brings the sound back) and restores it.
#include "checks/check_app.h"
#include "checks/console.h"
#include "checks/dictation_checks.h"

#include "audio/system_audio.h"

namespace checks {

int muteCheck(double seconds)
{
    SystemAudio::mute();
    say({QStringLiteral("coupé, pid"), QString::number(QCoreApplication::applicationPid())});
    spin(seconds);
    SystemAudio::restore();
    return 0;
}

int runMuteCheck(CheckStart start)
{
    const auto app = makeCheckApp(start.argc, start.argv, CheckDisplay::none);
    return muteCheck(20);
}

} // namespace checks
