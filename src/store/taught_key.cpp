/*
 * Decides which dictation keys can fire on this desktop and, from that, which labels and warning
 * the screens show: labels() and label() prefer the keys that fire, and note() warns when any key
 * cannot.
 */
#include "store/taught_key.h"

#include "platform/key_positions.h"
#include "store/key_label.h"
#include "store/prefs.h"

namespace taught_key {

namespace {

constexpr quint16 fnKeyCode = 63;

} // namespace

bool fires(const HotkeyDef &key)
{
    // Tested first, so a mouse button fires even when its code equals fnKeyCode.
    if (key.kind == QStringLiteral("mouse"))
        return true;
    if (key.keyCode == fnKeyCode)
        return false;
    // A key of any kind other than a combination fires; a combination fires only when its mask
    // lacks the fn flag.
    return key.kind != QStringLiteral("combo") || (key.mask & platform::keys::fnFlag) == 0;
}

QStringList labels(const QList<HotkeyDef> &keys)
{
    QStringList working;
    QStringList all;
    for (const HotkeyDef &key : keys) {
        all.append(shownKeyLabel(key.label));
        if (fires(key))
            working.append(all.last());
    }
    // With two keys where only the second fires, the answer holds only the second label; with none
    // firing, it holds every label in order; with no keys, it is empty.
    return working.isEmpty() ? all : working;
}

QString label(const QList<HotkeyDef> &keys)
{
    const QStringList shown = labels(keys);
    return shown.isEmpty() ? QString() : shown.first();
}

QStringList labels()
{
    return labels(Prefs::hotkeys());
}

QString label()
{
    return label(Prefs::hotkeys());
}

QString note(const QList<HotkeyDef> &keys)
{
    for (const HotkeyDef &key : keys) {
        if (!fires(key))
            return QStringLiteral("fn ne fonctionne pas sous Linux : choisis une autre touche");
    }
    return {};
}

} // namespace taught_key
