#include "platform/key_positions.h"

#include <X11/keysym.h>

#include <array>
#include <utility>

namespace platform::keys {

namespace {

// X key code (evdev + 8) → stored code, by physical position on a PC keyboard.
constexpr std::array<std::pair<quint8, quint16>, 114> positions{{
    {9, 53}, // Escape
    {10, 18}, {11, 19}, {12, 20}, {13, 21}, {14, 23}, {15, 22}, {16, 26}, {17, 28}, {18, 25}, {19, 29},
    {20, 27}, {21, 24}, // minus, equal
    {22, 51}, {23, 48}, // Backspace, Tab
    {24, 12}, {25, 13}, {26, 14}, {27, 15}, {28, 17}, {29, 16}, {30, 32}, {31, 34}, {32, 31}, {33, 35},
    {34, 33}, {35, 30}, {36, 36}, // brackets, Return
    {37, 59}, // left Control
    {38, 0}, {39, 1}, {40, 2}, {41, 3}, {42, 5}, {43, 4}, {44, 38}, {45, 40}, {46, 37}, {47, 41}, {48, 39},
    {49, 50}, {50, 56}, {51, 42}, // grave, left Shift, backslash
    {52, 6}, {53, 7}, {54, 8}, {55, 9}, {56, 11}, {57, 45}, {58, 46}, {59, 43}, {60, 47}, {61, 44},
    {62, 60}, // right Shift
    {63, 67}, {64, 58}, {65, 49}, {66, 57}, // KP *, left Alt, Space, Caps Lock
    {67, 122}, {68, 120}, {69, 99}, {70, 118}, {71, 96}, {72, 97}, {73, 98}, {74, 100}, {75, 101}, {76, 109},
    {77, 71}, // Num Lock plays the keypad's Clear key
    {79, 89}, {80, 91}, {81, 92}, {82, 78}, {83, 86}, {84, 87}, {85, 88}, {86, 69}, {87, 83}, {88, 84},
    {89, 85}, {90, 82}, {91, 65}, // keypad
    {94, 10}, // the ISO key left of Z
    {95, 103}, {96, 111}, // F11, F12
    {104, 76}, {105, 62}, {106, 75}, // KP Enter, right Control, KP /
    {108, 61}, // right Alt (AltGr)
    {110, 115}, {111, 126}, {112, 116}, {113, 123}, {114, 124}, {115, 119}, {116, 125}, {117, 121},
    {118, 114}, {119, 117}, // Insert plays Help, Delete
    {121, 74}, {122, 73}, {123, 72}, // mute, volume down, volume up
    {125, 81}, // KP =
    {133, 55}, {134, 54}, {135, 110}, // left Super, right Super, Menu
    {191, 105}, {192, 107}, {193, 113}, {194, 106}, {195, 64}, {196, 79}, {197, 80}, {198, 90}, // F13–F20
}};

constexpr std::array<quint16, 256> storedTable()
{
    std::array<quint16, 256> table{};
    for (quint32 x = 0; x < 256; ++x)
        table[x] = quint16(otherKeyBase + x);
    for (const auto &[x, stored] : positions)
        table[x] = stored;
    return table;
}

constexpr std::array<quint16, 256> stored = storedTable();

constexpr ModifierRole leftShift{56, 0x2, shiftFlag};
constexpr ModifierRole rightShift{60, 0x4, shiftFlag};
constexpr ModifierRole leftControl{59, 0x1, controlFlag};
constexpr ModifierRole rightControl{62, 0x2000, controlFlag};
constexpr ModifierRole leftOption{58, 0x20, optionFlag};
constexpr ModifierRole rightOption{61, 0x40, optionFlag};
constexpr ModifierRole leftCommand{55, 0x8, commandFlag};
constexpr ModifierRole rightCommand{54, 0x10, commandFlag};
constexpr ModifierRole capsLock{57, 0, capsLockFlag};

} // namespace

quint16 storedKeyCode(quint32 xKeyCode)
{
    return xKeyCode < stored.size() ? stored[xKeyCode] : quint16(otherKeyBase + (xKeyCode & 0xff));
}

std::optional<quint32> xKeyCode(quint16 storedKeyCode)
{
    for (quint32 x = 8; x < stored.size(); ++x) {
        if (stored[x] == storedKeyCode)
            return x;
    }
    return std::nullopt;
}

std::optional<ModifierRole> modifierForKeysym(quint32 keysym)
{
    switch (keysym) {
    case XK_Shift_L:
        return leftShift;
    case XK_Shift_R:
        return rightShift;
    case XK_Control_L:
        return leftControl;
    case XK_Control_R:
        return rightControl;
    case XK_Alt_L:
    case XK_Meta_L:
        return leftOption;
    // The French and most European layouts call the right Alt key AltGr: it is the same key.
    case XK_Alt_R:
    case XK_Meta_R:
    case XK_ISO_Level3_Shift:
    case XK_Mode_switch:
        return rightOption;
    case XK_Super_L:
    case XK_Hyper_L:
        return leftCommand;
    case XK_Super_R:
    case XK_Hyper_R:
        return rightCommand;
    case XK_Caps_Lock:
        return capsLock;
    default:
        return std::nullopt;
    }
}

std::optional<ModifierRole> modifierAtPosition(quint32 xKeyCode)
{
    switch (xKeyCode) {
    case 50:
        return leftShift;
    case 62:
        return rightShift;
    case 37:
        return leftControl;
    case 105:
        return rightControl;
    case 64:
        return leftOption;
    case 108:
        return rightOption;
    case 133:
        return leftCommand;
    case 134:
        return rightCommand;
    case 66:
        return capsLock;
    default:
        return std::nullopt;
    }
}

std::optional<quint16> storedButton(quint32 xButton)
{
    switch (xButton) {
    case 1:
        return 0;
    case 2:
        return 2;
    case 3:
        return 1;
    case 4:
    case 5:
    case 6:
    case 7:
        return std::nullopt; // scroll steps
    default:
        return xButton >= 8 && xButton <= 255 ? std::optional<quint16>(quint16(xButton - 5)) : std::nullopt;
    }
}

std::optional<quint32> xButton(quint16 storedButton)
{
    switch (storedButton) {
    case 0:
        return 1;
    case 1:
        return 3;
    case 2:
        return 2;
    default:
        return storedButton >= 3 && storedButton <= 250 ? std::optional<quint32>(storedButton + 5u)
                                                        : std::nullopt;
    }
}

} // namespace platform::keys
