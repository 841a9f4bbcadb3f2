// --mutetest: mutes the sound output the way a dictation does, waits 20 s (the process can be
// ended from outside meanwhile: the mute's watchdog then brings the sound back) and restores it.
// A mute that does not happen is said with its cause, and the check fails: "coupé" is printed
// only for an output this check muted.
#include "checks/check_app.h"
#include "checks/console.h"
#include "checks/dictation_checks.h"

#include "audio/system_audio.h"

namespace checks {

namespace {

QString whyNotMuted(SystemAudio::Muted muted)
{
    using Muted = SystemAudio::Muted;
    switch (muted) {
    case Muted::now:
        break;
    case Muted::heldAlready:
    case Muted::byTheUser:
        return QStringLiteral("son déjà coupé avant le test : laissé tel quel, rien à rendre");
    case Muted::noOutput:
        return QStringLiteral(
            "son non coupé : aucune sortie son (pas de serveur de son, ou pas de sortie par défaut)");
    case Muted::noSwitch:
        return QStringLiteral("son non coupé : la sortie son par défaut ne se laisse pas couper");
    case Muted::noWayBack:
        return QStringLiteral("son non coupé : ") + SystemAudio::lackWords(SystemAudio::wayBack());
    }
    return {};
}

} // namespace

int muteCheck(double seconds)
{
    const SystemAudio::Muted muted = SystemAudio::mute();
    if (muted != SystemAudio::Muted::now) {
        say({whyNotMuted(muted)});
        return 1;
    }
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
