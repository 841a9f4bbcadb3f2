/*
 * Turns X key codes, Qt modifier state and mouse buttons into stored HotkeyDefs by scanning two
 * fixed tables. Combos take their flags from the modifiers Qt reports and their label from
 * modifierSymbols plus the key's name. CaptureReader keeps state between calls: the first modifier
 * pressed is held, and it becomes a key of its own only if released with nothing else pressed
 * meanwhile.
 */
#include "hub/key_capture_rules.h"

#include <array>

namespace key_capture {

namespace {

// Combo flag bits, each within comboFlags; comboMask sets them and modifierSymbols reads them.
constexpr quint64 shiftFlag = 0x20000;
constexpr quint64 controlFlag = 0x40000;
constexpr quint64 optionFlag = 0x80000;
constexpr quint64 commandFlag = 0x100000;

constexpr quint32 xEscape = 9;

struct ModifierEntry {
    quint32 xKeyCode;
    ModifierKey key;
};

// Left and right modifiers by X key code (evdev), with the stored code and own flag bit.
constexpr std::array modifiers{
    ModifierEntry{50, {56, 0x2, "⇧ gauche"}},
    ModifierEntry{62, {60, 0x4, "⇧ droite"}},
    ModifierEntry{37, {59, 0x1, "⌃ gauche"}},
    ModifierEntry{105, {62, 0x2000, "⌃ droite"}},
    ModifierEntry{64, {58, 0x20, "⌥ gauche"}},
    ModifierEntry{108, {61, 0x40, "⌥ droite"}},
    ModifierEntry{133, {55, 0x8, "⌘ gauche"}},
    ModifierEntry{134, {54, 0x10, "⌘ droite"}},
};

struct KeyEntry {
    quint32 xKeyCode;
    NamedKey key;
};

// Ordinary keys by X key code (evdev, US positions), with the stored code and the name shown.
constexpr std::array keys{
    KeyEntry{10, {18, "1", false}}, KeyEntry{11, {19, "2", false}}, KeyEntry{12, {20, "3", false}},
    KeyEntry{13, {21, "4", false}}, KeyEntry{14, {23, "5", false}}, KeyEntry{15, {22, "6", false}},
    KeyEntry{16, {26, "7", false}}, KeyEntry{17, {28, "8", false}}, KeyEntry{18, {25, "9", false}},
    KeyEntry{19, {29, "0", false}}, KeyEntry{20, {27, "-", false}}, KeyEntry{21, {24, "=", false}},
    KeyEntry{22, {51, "⌫", false}}, KeyEntry{23, {48, "⇥", false}},
    KeyEntry{24, {12, "Q", false}}, KeyEntry{25, {13, "W", false}}, KeyEntry{26, {14, "E", false}},
    KeyEntry{27, {15, "R", false}}, KeyEntry{28, {17, "T", false}}, KeyEntry{29, {16, "Y", false}},
    KeyEntry{30, {32, "U", false}}, KeyEntry{31, {34, "I", false}}, KeyEntry{32, {31, "O", false}},
    KeyEntry{33, {35, "P", false}}, KeyEntry{34, {33, "[", false}}, KeyEntry{35, {30, "]", false}},
    KeyEntry{36, {36, "↩", false}},
    KeyEntry{38, {0, "A", false}}, KeyEntry{39, {1, "S", false}}, KeyEntry{40, {2, "D", false}},
    KeyEntry{41, {3, "F", false}}, KeyEntry{42, {5, "G", false}}, KeyEntry{43, {4, "H", false}},
    KeyEntry{44, {38, "J", false}}, KeyEntry{45, {40, "K", false}}, KeyEntry{46, {37, "L", false}},
    KeyEntry{47, {41, ";", false}}, KeyEntry{48, {39, "'", false}}, KeyEntry{49, {50, "`", false}},
    KeyEntry{51, {42, "\\", false}},
    KeyEntry{52, {6, "Z", false}}, KeyEntry{53, {7, "X", false}}, KeyEntry{54, {8, "C", false}},
    KeyEntry{55, {9, "V", false}}, KeyEntry{56, {11, "B", false}}, KeyEntry{57, {45, "N", false}},
    KeyEntry{58, {46, "M", false}}, KeyEntry{59, {43, ",", false}}, KeyEntry{60, {47, ".", false}},
    KeyEntry{61, {44, "/", false}}, KeyEntry{65, {49, "Espace", false}},
    KeyEntry{67, {122, "F1", true}}, KeyEntry{68, {120, "F2", true}}, KeyEntry{69, {99, "F3", true}},
    KeyEntry{70, {118, "F4", true}}, KeyEntry{71, {96, "F5", true}}, KeyEntry{72, {97, "F6", true}},
    KeyEntry{73, {98, "F7", true}}, KeyEntry{74, {100, "F8", true}}, KeyEntry{75, {101, "F9", true}},
    KeyEntry{76, {109, "F10", true}}, KeyEntry{95, {103, "F11", true}}, KeyEntry{96, {111, "F12", true}},
    KeyEntry{191, {105, "F13", true}}, KeyEntry{192, {107, "F14", true}}, KeyEntry{193, {113, "F15", true}},
    KeyEntry{110, {115, "↖", false}}, KeyEntry{111, {126, "↑", false}}, KeyEntry{112, {116, "⇞", false}},
    KeyEntry{113, {123, "←", false}}, KeyEntry{114, {124, "→", false}}, KeyEntry{115, {119, "↘", false}},
    KeyEntry{116, {125, "↓", false}}, KeyEntry{117, {121, "⇟", false}}, KeyEntry{119, {117, "⌦", false}},
};

} // namespace

// Linear scan of the eight modifier entries; a code not among them gives none, and press then
// tries it as an ordinary key.
std::optional<ModifierKey> modifierAt(quint32 xKeyCode)
{
    for (const ModifierEntry &entry : modifiers) {
        if (entry.xKeyCode == xKeyCode)
            return entry.key;
    }
    return std::nullopt;
}

// A code missing from this table gives none, and press keeps waiting on it.
std::optional<NamedKey> keyAt(quint32 xKeyCode)
{
    for (const KeyEntry &entry : keys) {
        if (entry.xKeyCode == xKeyCode)
            return entry.key;
    }
    return std::nullopt;
}

// Alt and GroupSwitch both count as ⌥. Example: Ctrl and Shift held give 0x40000 | 0x20000 =
// 0x60000.
quint64 comboMask(Qt::KeyboardModifiers held)
{
    quint64 mask = 0;
    if (held & Qt::ShiftModifier)
        mask |= shiftFlag;
    if (held & Qt::ControlModifier)
        mask |= controlFlag;
    if (held & (Qt::AltModifier | Qt::GroupSwitchModifier))
        mask |= optionFlag;
    if (held & Qt::MetaModifier)
        mask |= commandFlag;
    return mask;
}

// The order comes from these checks, not from the bits: 0x60000 gives "⌃⇧".
QString modifierSymbols(quint64 mask)
{
    QString symbols;
    if (mask & controlFlag)
        symbols += u'⌃';
    if (mask & optionFlag)
        symbols += u'⌥';
    if (mask & shiftFlag)
        symbols += u'⇧';
    if (mask & commandFlag)
        symbols += u'⌘';
    return symbols;
}

// Middle, back and forward are 2, 3 and 4; ExtraButton3 to ExtraButton24 are consecutive bits, so
// ExtraButton3 gives 5 and the label "Bouton souris 6", one more than the number. Left, right or
// any other button leaves number at 0 and gives none.
std::optional<HotkeyDef> mouseKey(Qt::MouseButton button)
{
    int number = 0;
    switch (button) {
    case Qt::MiddleButton: number = 2; break;
    case Qt::BackButton: number = 3; break;
    case Qt::ForwardButton: number = 4; break;
    default:
        for (int extra = 3; extra <= 24; ++extra) {
            if (button == Qt::MouseButton(Qt::ExtraButton3 << (extra - 3)))
                number = extra + 2;
        }
    }
    if (number == 0)
        return std::nullopt;
    return HotkeyDef{QStringLiteral("mouse"), quint16(number), 0,
        QStringLiteral("Bouton souris ") + QString::number(number + 1)};
}

CaptureReader::Outcome CaptureReader::press(quint32 xKeyCode, Qt::KeyboardModifiers held)
{
    if (xKeyCode == xEscape) {
        reset();
        return {Step::Escape, std::nullopt};
    }
    // A modifier press only waits. The first one is held; another modifier spoils it, while a
    // repeat of the same code does not.
    if (std::optional<ModifierKey> modifier = modifierAt(xKeyCode)) {
        if (held_)
            spoiled_ = spoiled_ || heldCode_ != xKeyCode;
        else {
            held_ = modifier;
            heldCode_ = xKeyCode;
            spoiled_ = false;
        }
        return {};
    }
    // Any other key spoils the held modifier, even one missing from the table, so its release will
    // not end the capture.
    spoiled_ = true;
    const std::optional<NamedKey> key = keyAt(xKeyCode);
    if (!key)
        return {};
    // Flags come from Qt's modifier state, not from held_. Example: Ctrl held with X code 38 gives
    // keyCode 0, mask 0x40000 and label "⌃A".
    const quint64 mask = comboMask(held) & comboFlags;
    if (mask == 0 && !key->function)
        return {}; // a bare letter would fire while typing: wait for a usable key
    reset();
    return {Step::Key,
        HotkeyDef{QStringLiteral("combo"), key->keyCode, mask, modifierSymbols(mask) + QString::fromUtf8(key->name)}};
}

CaptureReader::Outcome CaptureReader::release(quint32 xKeyCode)
{
    // Only the release of the held modifier matters; other releases, or one with nothing held,
    // keep waiting.
    if (!held_ || heldCode_ != xKeyCode)
        return {};
    const ModifierKey modifier = *held_;
    const bool alone = !spoiled_;
    // Reset happens whether or not a key results, so the next modifier press starts a fresh hold.
    reset();
    if (!alone)
        return {};
    // Example: X code 50 pressed and released alone gives keyCode 56, flag 0x2 and the label "⇧
    // gauche".
    return {Step::Key, HotkeyDef{QStringLiteral("mod"), modifier.keyCode, modifier.flag, QString::fromUtf8(modifier.label)}};
}

CaptureReader::Outcome CaptureReader::mouse(Qt::MouseButton button)
{
    std::optional<HotkeyDef> key = mouseKey(button);
    // An unusable button keeps waiting and leaves a held modifier as it was.
    if (!key)
        return {};
    reset();
    return {Step::Key, key};
}

void CaptureReader::reset()
{
    held_.reset();
    heldCode_ = 0;
    spoiled_ = false;
}

} // namespace key_capture
