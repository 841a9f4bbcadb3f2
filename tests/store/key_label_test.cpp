/*
 * Checks shownKeyLabel, which turns a stored shortcut label written with modifier symbols into PC
 * key names joined by "+". Labels holding no symbol pass through unchanged, and the blanks a
 * capture leaves between the symbols and the key are dropped.
 */
#include "store/key_label.h"

#include <gtest/gtest.h>

namespace {

struct LabelCase {
    const char *stored;
    const char *shown;
};

class KeyLabel : public ::testing::TestWithParam<LabelCase> { };

TEST_P(KeyLabel, NamesModifiersAsOnAPcKeyboard)
{
    EXPECT_EQ(shownKeyLabel(QString::fromUtf8(GetParam().stored)), QString::fromUtf8(GetParam().shown));
}

INSTANTIATE_TEST_SUITE_P(Labels, KeyLabel,
    ::testing::Values(LabelCase{"fn", "fn"}, LabelCase{"⌥ droite", "Alt droite"},
        LabelCase{"⌃ gauche", "Ctrl gauche"}, LabelCase{"⇧ droite", "Maj droite"},
        LabelCase{"⌘ gauche", "Super gauche"}, LabelCase{"⌃⌥K", "Ctrl+Alt+K"},
        LabelCase{"⌃⌥⇧⌘Espace", "Ctrl+Alt+Maj+Super+Espace"}, LabelCase{"F5", "F5"},
        LabelCase{"Souris 4", "Souris 4"}, LabelCase{"", ""},
        // As a capture stores them: the symbols, a blank, the key.
        LabelCase{"⌃ K", "Ctrl+K"}, LabelCase{"⌃⌥ Espace", "Ctrl+Alt+Espace"}, LabelCase{" F5", "F5"},
        LabelCase{"fn ⌃ K", "fn+Ctrl+K"}, LabelCase{"fn  K", "fn+K"},
        LabelCase{"Clic molette", "Clic molette"}));

} // namespace
