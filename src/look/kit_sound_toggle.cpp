/*
 * Keeps the sound button's on flag, read once from Prefs::interfaceSounds at construction; each
 * click flips it, emits onChanged and writes it back, and symbol and help follow from the flag
 * alone.
 */
#include "look/kit_sound_toggle.h"

#include "look/sounds.h"
#include "store/defaults.h"
#include "store/prefs.h"

namespace look {

SoundToggle::SoundToggle(QObject *parent)
    : QObject(parent)
    , on_(Prefs::interfaceSounds())
{
}

QString SoundToggle::symbolFor(bool on)
{
    return on ? QStringLiteral("speaker.wave.2") : QStringLiteral("speaker.slash");
}

QString SoundToggle::helpFor(bool on)
{
    return on ? QStringLiteral("Sons activés. Clique pour les couper")
              : QStringLiteral("Sons coupés. Clique pour les remettre");
}

void SoundToggle::click()
{
    on_ = !on_;
    // Emitted before the preference is written, so the symbol and help bindings update from this
    // signal.
    Q_EMIT onChanged();
    Prefs::d().setValue(QStringLiteral("interfaceSounds"), on_);
    if (on_)
        Sounds::play(QStringLiteral("tick"), Sounds::tick());
}

} // namespace look
