/*
 * Holds the fixed tables behind hotkey labels: the modifiers a "mod" hotkey can be, the names of
 * special keys, and the function keys. Each lookup scans its table in order and returns the first
 * row whose key code matches. comboLabel builds a label from flag bits in a fixed order, and
 * mouseLabel names mouse buttons from their zero-based number.
 */
#include "store/hotkey_def.h"

#include "platform/key_positions.h"

#include <algorithm>
#include <array>

namespace keys = platform::keys;

const QList<HotkeyDef::Modifier> &HotkeyDef::modifiers()
{
    // A function-local static, built once on the first call; callers receive references to this
    // one list.
    static const QList<Modifier> table{
        {63, keys::fnFlag, QStringLiteral("fn")},
        {61, 0x40, QStringLiteral("⌥ droite")},
        {58, 0x20, QStringLiteral("⌥ gauche")},
        {54, 0x10, QStringLiteral("⌘ droite")},
        {55, 0x8, QStringLiteral("⌘ gauche")},
        {62, 0x2000, QStringLiteral("⌃ droite")},
        {59, 0x1, QStringLiteral("⌃ gauche")},
        {60, 0x4, QStringLiteral("⇧ droite")},
        {56, 0x2, QStringLiteral("⇧ gauche")},
    };
    return table;
}

std::optional<HotkeyDef::Modifier> HotkeyDef::modifier(quint16 keyCode)
{
    // A key code with no row gives none, so a caller can tell an unknown key from a modifier.
    for (const Modifier &row : modifiers()) {
        if (row.keyCode == keyCode)
            return row;
    }
    return std::nullopt;
}

namespace {

struct Named {
    quint16 keyCode;
    const char *name;
};

// The names are UTF-8 literals that keyName converts with fromUtf8, so accented names such as
// "Entrée" and the arrows come out whole.
constexpr std::array<Named, 24> names{{
    {49, "Espace"},
    {36, "Entrée"},
    {48, "Tab"},
    {51, "Effacer"},
    {53, "Échap"},
    {122, "F1"},
    {120, "F2"},
    {99, "F3"},
    {118, "F4"},
    {96, "F5"},
    {97, "F6"},
    {98, "F7"},
    {100, "F8"},
    {101, "F9"},
    {109, "F10"},
    {103, "F11"},
    {111, "F12"},
    {105, "F13"},
    {107, "F14"},
    {113, "F15"},
    {123, "←"},
    {124, "→"},
    {125, "↓"},
    {126, "↑"},
}};

// Holds the same codes as the F1 to F15 rows of `names`; isFunctionKey reads this array, keyName
// reads the other.
constexpr std::array<quint16, 15> functionKeys{
    122, 120, 99, 118, 96, 97, 98, 100, 101, 109, 103, 111, 105, 107, 113};

} // namespace

QString HotkeyDef::keyName(quint16 keyCode)
{
    for (const Named &named : names) {
        if (named.keyCode == keyCode)
            return QString::fromUtf8(named.name);
    }
    return {};
}

bool HotkeyDef::isFunctionKey(quint16 keyCode)
{
    return std::find(functionKeys.begin(), functionKeys.end(), keyCode) != functionKeys.end();
}

QString HotkeyDef::comboLabel(quint64 mask, const QString &key)
{
    QString label;
    // The symbols always come in this order, whatever the bits: control plus shift on F5 gives "⌃⇧
    // F5", fn plus control gives "fn ⌃ F5", and a zero mask gives "F5".
    if (mask & keys::fnFlag)
        label += QStringLiteral("fn ");
    if (mask & keys::controlFlag)
        label += u'⌃';
    if (mask & keys::optionFlag)
        label += u'⌥';
    if (mask & keys::shiftFlag)
        label += u'⇧';
    if (mask & keys::commandFlag)
        label += u'⌘';
    // The blank parts the modifiers from the key; a function key taken alone is its name.
    return label.isEmpty() ? key : label + u' ' + key;
}

QString HotkeyDef::mouseLabel(qint64 button)
{
    // Buttons count from 0 and the label adds one: 0 gives "Souris bouton 1", 7 gives "Souris
    // bouton 8", and 2 is named as the wheel.
    switch (button) {
    case 2:
        return QStringLiteral("Clic molette");
    case 3:
        return QStringLiteral("Souris bouton 4");
    case 4:
        return QStringLiteral("Souris bouton 5");
    default:
        return QStringLiteral("Souris bouton ") + QString::number(button + 1);
    }
}
