// The labels of captured hotkeys and the tables they come from.
#include "store/hotkey_def.h"

#include "support/printers.h"

#include <gtest/gtest.h>

namespace {

TEST(HotkeyLabels, ComboLabelPutsTheSymbolsInTheirOrderThenABlank)
{
    // Each case is a modifier mask, a key name and the expected label. The label is the symbols of
    // the set bits in a fixed order, a space, then the key. A zero mask gives the key alone. For
    // example, 0x40000 | 0x80000 with K gives "⌃⌥ K", and the Caps Lock bit 0x10000 adds no
    // symbol.
    const std::vector<std::tuple<quint64, const char *, const char *>> cases{
        {0, "F5", "F5"}, {0x40000 | 0x80000, "K", "⌃⌥ K"}, {0x9e0000, "A", "fn ⌃⌥⇧⌘ A"},
        {0x100000 | 0x20000, "Espace", "⇧⌘ Espace"},
        {0x10000 | 0x40000, "K", "⌃ K"}, // Caps Lock is never shown
    };
    for (const auto &[mask, key, label] : cases)
        EXPECT_EQ(HotkeyDef::comboLabel(mask, QString::fromUtf8(key)), QString::fromUtf8(label)) << label;
}

TEST(HotkeyLabels, MouseLabels)
{
    // The button numbers start at zero, so each label names the button one higher than its stored
    // number: 9 gives "Souris bouton 10". Button 2 has its own name.
    EXPECT_EQ(HotkeyDef::mouseLabel(2), QStringLiteral("Clic molette"));
    EXPECT_EQ(HotkeyDef::mouseLabel(3), QStringLiteral("Souris bouton 4"));
    EXPECT_EQ(HotkeyDef::mouseLabel(4), QStringLiteral("Souris bouton 5"));
    EXPECT_EQ(HotkeyDef::mouseLabel(9), QStringLiteral("Souris bouton 10"));
}

TEST(HotkeyLabels, TablesHoldTheNineModifiersAndTheFunctionKeys)
{
    // modifier() looks an entry up by key code and returns something falsy for a code it lacks, as
    // the Caps Lock code 57 shows.
    ASSERT_EQ(HotkeyDef::modifiers().size(), 9);
    EXPECT_EQ(HotkeyDef::modifier(63)->flag, 0x800000u);
    EXPECT_EQ(HotkeyDef::modifier(62)->flag, 0x2000u);
    EXPECT_EQ(HotkeyDef::modifier(60)->label, QStringLiteral("⇧ droite"));
    EXPECT_FALSE(HotkeyDef::modifier(57)) << "Caps Lock is no hotkey";
    EXPECT_EQ(HotkeyDef::keyName(36), QStringLiteral("Entrée"));
    EXPECT_EQ(HotkeyDef::keyName(126), QStringLiteral("↑"));
    EXPECT_TRUE(HotkeyDef::keyName(0).isEmpty());
    // These fifteen codes count as function keys that may stand alone as a hotkey. Code 106 and
    // code 53 do not.
    for (quint16 code : {122, 120, 99, 118, 96, 97, 98, 100, 101, 109, 103, 111, 105, 107, 113})
        EXPECT_TRUE(HotkeyDef::isFunctionKey(code)) << code;
    EXPECT_FALSE(HotkeyDef::isFunctionKey(106)) << "F16 needs a modifier";
    EXPECT_FALSE(HotkeyDef::isFunctionKey(53));
}

} // namespace
