// The dictation key the screens name: the first stored key that fires on this system. fn
// never reaches the desktop, so it is never the one taught while another key works.
#include "store/taught_key.h"

#include "store/prefs.h"

#include <gtest/gtest.h>

namespace {

const HotkeyDef fn{QStringLiteral("mod"), 63, 0x800000, QStringLiteral("fn")};
const HotkeyDef rightCtrl{QStringLiteral("mod"), 62, 0x2000, QStringLiteral("⌃ droite")};
const HotkeyDef rightAlt{QStringLiteral("mod"), 61, 0x40, QStringLiteral("⌥ droite")};
const HotkeyDef fnCombo{QStringLiteral("combo"), 40, 0x800000 | 0x40000, QStringLiteral("fn ⌃ K")};
const HotkeyDef ctrlSpace{QStringLiteral("combo"), 49, 0x40000, QStringLiteral("⌃ Espace")};
const HotkeyDef mouse{QStringLiteral("mouse"), 3, 0, QStringLiteral("Souris bouton 4")};

struct TaughtCase {
    const char *name;
    QList<HotkeyDef> stored;
    QStringList labels;
    bool noted;
};

class TaughtKey : public ::testing::TestWithParam<TaughtCase> { };

TEST_P(TaughtKey, NamesTheKeysThatFireAndNotesTheOthers)
{
    const TaughtCase &c = GetParam();
    Prefs::setHotkeys(c.stored);
    EXPECT_EQ(taught_key::labels(), c.labels);
    EXPECT_EQ(taught_key::label(), c.labels.value(0));
    EXPECT_EQ(Prefs::hotkeyHint(), c.labels.join(QStringLiteral(" ou ")));
    EXPECT_EQ(taught_key::note(c.stored).isEmpty(), !c.noted);
}

INSTANTIATE_TEST_SUITE_P(Stored, TaughtKey,
    ::testing::Values(
        TaughtCase{"FnFirstGivesWayToRightCtrl", {fn, rightCtrl}, {QStringLiteral("Ctrl droite")}, true},
        TaughtCase{"FnSecondIsLeftOut", {rightAlt, fn}, {QStringLiteral("Alt droite")}, true},
        TaughtCase{"AComboHeldWithFnNeverFires", {fnCombo, mouse}, {QStringLiteral("Souris bouton 4")}, true},
        TaughtCase{"TwoWorkingKeysInTheirOrder", {ctrlSpace, rightCtrl},
            {QStringLiteral("Ctrl+Espace"), QStringLiteral("Ctrl droite")}, false},
        // Nothing fires: the texts still name what is stored, and the note says why it fails.
        TaughtCase{"OnlyFnIsStillNamed", {fn}, {QStringLiteral("fn")}, true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(TaughtKeyFires, OnlyFnAndCombinationsHeldWithItNeverFire)
{
    EXPECT_FALSE(taught_key::fires(fn));
    EXPECT_FALSE(taught_key::fires(fnCombo));
    EXPECT_TRUE(taught_key::fires(rightCtrl));
    EXPECT_TRUE(taught_key::fires(ctrlSpace));
    // A mouse button's number is no key code: button 63 is a button like any other.
    EXPECT_TRUE(
        taught_key::fires(HotkeyDef{QStringLiteral("mouse"), 63, 0, QStringLiteral("Souris bouton 64")}));
}

} // namespace
