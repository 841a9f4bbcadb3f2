/*
 * Checks Transformer::isTranslation against a table of spoken instructions, each paired with
 * whether it must count as a request to translate copied text.
 */
#include "app/commands/transformer.h"

#include <gtest/gtest.h>

namespace {

// One row of the table: the UTF-8 instruction and the answer isTranslation must give for it.
struct TranslationCase {
    const char *text;
    bool translation;
};

class TranslationRequest : public ::testing::TestWithParam<TranslationCase> { };

TEST_P(TranslationRequest, IsACommandOnCopiedTextThatAsksToTranslate)
{
    // The instruction is printed after a failed check, so the failing row can be told apart from
    // the others.
    EXPECT_EQ(Transformer::isTranslation(QString::fromUtf8(GetParam().text)), GetParam().translation)
        << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Cases, TranslationRequest,
    ::testing::Values(TranslationCase{"Traduis en anglais", true}, TranslationCase{"Fais plus court", false},
        TranslationCase{"Translate this into Spanish", true},
        // Sixteen words: too long to be a command about a copy.
        TranslationCase{
            "traduis ce message en anglais pour que mon collègue puisse le lire avant la réunion demain",
            false}));

} // namespace
