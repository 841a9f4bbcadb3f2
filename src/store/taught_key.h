#pragma once

#include "store/hotkey_def.h"

#include <QList>
#include <QString>
#include <QStringList>

// The dictation keys as the screens teach them. fn is handled by the keyboard's own firmware
// and never reaches the desktop: a stored key that needs it stays stored but never fires, so
// no text, key picture or hint names it as the key to hold.
namespace taught_key {

// Whether the key can fire here: false for fn alone and for a combination held with fn.
bool fires(const HotkeyDef &key);

// The shown labels ("Ctrl droite") of the keys of `keys` that fire, in order; all of them
// when none fires, so a text never names no key at all.
QStringList labels(const QList<HotkeyDef> &keys);
// The first of those: the key a text teaches to hold.
QString label(const QList<HotkeyDef> &keys);

// The same for the stored dictation keys.
QStringList labels();
QString label();

// The line shown beside keys of which one never fires; empty when all of them fire.
QString note(const QList<HotkeyDef> &keys);

} // namespace taught_key
