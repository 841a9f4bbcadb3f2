// The dictionary's word list: how the stored line reads, adding, removing, saving.
#include "pages/dictionary_model.h"
#include "pages/dictionary_words.h"
#include "store/defaults.h"
#include "store/prefs.h"

#include <gtest/gtest.h>

namespace {

// Returns the raw "vocabulary" preference; std::nullopt means nothing was ever written, which the
// tests tell apart from an empty stored string (a fresh model expects nullopt, removing the last
// word expects empty text).
std::optional<QString> storedLine()
{
    return Prefs::d().text(QStringLiteral("vocabulary"));
}

// One row of the reading table: the stored line and the list it must read as; `name` becomes the
// test's suffix, so each must be unique and usable as an identifier.
struct ReadCase {
    const char *name;
    QString line;
    QStringList words;
};

class DictionaryReadTest : public testing::TestWithParam<ReadCase> { };

TEST_P(DictionaryReadTest, ReadsTheStoredLine)
{
    EXPECT_EQ(dictionary_words::read(GetParam().line), GetParam().words);
}

// The cases pin down the splitting: pieces are cut at commas, only spaces and tabs are trimmed
// from their ends ("Alpha\n" keeps its line break), blank pieces and a trailing comma vanish,
// inner blanks and duplicates stay, and a null line reads as an empty list.
INSTANTIATE_TEST_SUITE_P(Lines, DictionaryReadTest,
    testing::Values(ReadCase{"default", QStringLiteral("Nimbo, Parlio, Lustrin"),
                        {QStringLiteral("Nimbo"), QStringLiteral("Parlio"), QStringLiteral("Lustrin")}},
        ReadCase{"emptyPiecesBlanksTrailingComma", QStringLiteral("  Alpha ,, \tBeta\t ,"),
            {QStringLiteral("Alpha"), QStringLiteral("Beta")}},
        ReadCase{"blankOnlyPiece", QStringLiteral("Alpha, \t ,Beta"),
            {QStringLiteral("Alpha"), QStringLiteral("Beta")}},
        ReadCase{"lineBreaksStay", QStringLiteral("Alpha\n, Beta"),
            {QStringLiteral("Alpha\n"), QStringLiteral("Beta")}},
        ReadCase{"innerBlanksStay", QStringLiteral("Jean  Marc, Beta"),
            {QStringLiteral("Jean  Marc"), QStringLiteral("Beta")}},
        ReadCase{"duplicatesKept", QStringLiteral("Alpha, Alpha"),
            {QStringLiteral("Alpha"), QStringLiteral("Alpha")}},
        ReadCase{"empty", QString(), {}}),
    [](const testing::TestParamInfo<ReadCase> &info) { return std::string(info.param.name); });

// `added` is the expected return of add and `after` the whole list once it has run.
struct AddCase {
    const char *name;
    QString input;
    bool added;
    QStringList after;
};

class DictionaryAddTest : public testing::TestWithParam<AddCase> { };

// Every case starts from the same two words, so `after` shows both whether the input was appended
// and that it went at the end.
TEST_P(DictionaryAddTest, AddsOnlyNewNonBlankWords)
{
    QStringList words{QStringLiteral("Nimbo"), QStringLiteral("Émile")};
    EXPECT_EQ(dictionary_words::add(words, GetParam().input), GetParam().added);
    EXPECT_EQ(words, GetParam().after);
}

// The comparison is exact after trimming: "nimbo" and "Emile" count as new beside "Nimbo" and
// "Émile", and a comma in the input is not split here, though reading the saved line splits it
// later.
INSTANTIATE_TEST_SUITE_P(Inputs, DictionaryAddTest,
    testing::Values(AddCase{"trimmed", QStringLiteral("  Jean Marc\t"), true,
                        {QStringLiteral("Nimbo"), QStringLiteral("Émile"), QStringLiteral("Jean Marc")}},
        AddCase{"exactDuplicate", QStringLiteral("Nimbo"), false,
            {QStringLiteral("Nimbo"), QStringLiteral("Émile")}},
        AddCase{"duplicateAfterTrim", QStringLiteral(" Nimbo "), false,
            {QStringLiteral("Nimbo"), QStringLiteral("Émile")}},
        AddCase{"otherCaseIsNew", QStringLiteral("nimbo"), true,
            {QStringLiteral("Nimbo"), QStringLiteral("Émile"), QStringLiteral("nimbo")}},
        AddCase{"otherAccentIsNew", QStringLiteral("Emile"), true,
            {QStringLiteral("Nimbo"), QStringLiteral("Émile"), QStringLiteral("Emile")}},
        AddCase{"blank", QStringLiteral(" \t "), false, {QStringLiteral("Nimbo"), QStringLiteral("Émile")}},
        AddCase{"commaNotSplit", QStringLiteral("Dupont, Fils"), true,
            {QStringLiteral("Nimbo"), QStringLiteral("Émile"), QStringLiteral("Dupont, Fils")}}),
    [](const testing::TestParamInfo<AddCase> &info) { return std::string(info.param.name); });

// rows cuts the list in order into groups of at most five: twelve words give 5, 5 and 2, the last
// holding "10" and "11"; an empty list gives no rows at all, not one empty row.
TEST(DictionaryWords, RowsOfFive)
{
    QStringList twelve;
    for (int i = 0; i < 12; ++i)
        twelve << QString::number(i);
    const QList<QStringList> rows = dictionary_words::rows(twelve);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.at(0).size(), 5);
    EXPECT_EQ(rows.at(1).size(), 5);
    EXPECT_EQ(rows.at(2), (QStringList{QStringLiteral("10"), QStringLiteral("11")}));
    EXPECT_TRUE(dictionary_words::rows({}).isEmpty());
}

// persist joins with ", ", which load splits and trims back into the same words.
TEST(DictionaryWords, SavesOneLineThatReadsBack)
{
    dictionary_words::persist({QStringLiteral("Alpha"), QStringLiteral("Beta")});
    EXPECT_EQ(storedLine(), QStringLiteral("Alpha, Beta"));
    EXPECT_EQ(dictionary_words::load(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta")}));
}

// An empty list is written as empty text rather than left unset, and loading that text gives no
// words, not the defaults.
TEST(DictionaryWords, AnEmptyListStaysEmpty)
{
    dictionary_words::persist({});
    EXPECT_EQ(storedLine(), QString());
    EXPECT_TRUE(dictionary_words::load().isEmpty());
}

// With nothing stored, the model shows the three default words, and the nullopt check shows that
// building it does not write them back.
TEST(DictionaryModel, StartsFromTheDefaultWords)
{
    DictionaryModel model;
    EXPECT_EQ(model.words(),
        (QStringList{QStringLiteral("Nimbo"), QStringLiteral("Parlio"), QStringLiteral("Lustrin")}));
    EXPECT_EQ(model.count(), 3);
    EXPECT_EQ(storedLine(), std::nullopt); // reading writes nothing
}

// add trims the field, appends the word and saves the whole list, defaults included, even though
// they were never stored before; the field is then cleared.
TEST(DictionaryModel, AddingSavesTheWholeListAndEmptiesTheField)
{
    DictionaryModel model;
    model.setInput(QStringLiteral("  Lunafab "));
    model.add();
    EXPECT_EQ(model.input(), QString());
    EXPECT_EQ(storedLine(), QStringLiteral("Nimbo, Parlio, Lustrin, Lunafab"));
}

// The stored line keeps its own spacing ("Alpha,Beta", not the ", " persist would write), which
// proves a duplicate causes no write at all.
TEST(DictionaryModel, ADuplicateOnlyEmptiesTheField)
{
    Prefs::d().setValue(QStringLiteral("vocabulary"), QStringLiteral("Alpha,Beta"));
    DictionaryModel model;
    model.setInput(QStringLiteral("Alpha"));
    model.add();
    EXPECT_EQ(model.input(), QString());
    EXPECT_EQ(model.count(), 2);
    EXPECT_EQ(storedLine(), QStringLiteral("Alpha,Beta")); // not rewritten
}

// The model holds "Dupont,Fils" as one word (four in all), but its saved line splits at the comma,
// so a second model reading it counts five.
TEST(DictionaryModel, AWordWithACommaComesBackAsTwo)
{
    DictionaryModel model;
    model.setInput(QStringLiteral("Dupont,Fils"));
    model.add();
    EXPECT_EQ(model.count(), 4);
    DictionaryModel again;
    EXPECT_EQ(again.count(), 5);
}

// The empty text now stored differs from an absent value, so a new model shows no words instead of
// falling back to the defaults.
TEST(DictionaryModel, RemovingTheLastWordStoresTheEmptyText)
{
    Prefs::d().setValue(QStringLiteral("vocabulary"), QStringLiteral("Alpha"));
    DictionaryModel model;
    model.remove(QStringLiteral("Alpha"));
    EXPECT_EQ(model.count(), 0);
    EXPECT_EQ(storedLine(), QString());
    DictionaryModel again;
    EXPECT_EQ(again.count(), 0); // the default does not come back
}

// remove takes out every entry equal to the word, not just the first, and saves what is left.
TEST(DictionaryModel, RemovingDropsEveryCopy)
{
    Prefs::d().setValue(QStringLiteral("vocabulary"), QStringLiteral("Alpha, Beta, Alpha"));
    DictionaryModel model;
    model.remove(QStringLiteral("Alpha"));
    EXPECT_EQ(model.words(), QStringList{QStringLiteral("Beta")});
    EXPECT_EQ(storedLine(), QStringLiteral("Beta"));
}

} // namespace
