/*
 * Inline factories that each return a fresh HotkeyDef built from a kind string ("mod", "combo" or
 * "mouse"), two numbers and the label shown to the user. They read no state, so every call gives
 * the same value.
 */
#pragma once

#include "store/hotkey_def.h"

#include <QString>

// Keys the editor tests assign, named by letter as in the rules they check.
namespace key_samples {

inline HotkeyDef fn()
{
    return {QStringLiteral("mod"), 63, 0x800000, QStringLiteral("fn")};
}
inline HotkeyDef rightOption()
{
    return {QStringLiteral("mod"), 61, 0x40, QStringLiteral("⌥ droite")};
}
inline HotkeyDef rightControl()
{
    return {QStringLiteral("mod"), 62, 0x2000, QStringLiteral("⌃ droite")};
}
// a, b and c share their kind and second number and differ only in the first number and the label.
inline HotkeyDef a()
{
    return {QStringLiteral("combo"), 0, 0x40000, QStringLiteral("⌃ A")};
}
inline HotkeyDef b()
{
    return {QStringLiteral("combo"), 11, 0x40000, QStringLiteral("⌃ B")};
}
inline HotkeyDef c()
{
    return {QStringLiteral("combo"), 8, 0x40000, QStringLiteral("⌃ C")};
}
inline HotkeyDef d()
{
    return {QStringLiteral("mouse"), 3, 0, QStringLiteral("Souris bouton 4")};
}
inline HotkeyDef e()
{
    return {QStringLiteral("combo"), 96, 0, QStringLiteral("F5")};
}

} // namespace key_samples
