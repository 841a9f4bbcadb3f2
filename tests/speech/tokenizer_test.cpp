/*
 * Checks the tokenizer and its pre-split against the synthetic model's vocabulary. Pinned strings
 * must split into fixed pieces and encode to fixed ids, and encoding then decoding must give the
 * text back. Decoding drops special tokens and puts U+FFFD where bytes are not UTF-8, and
 * Utf8Stream, fed one token's bytes at a time, must give the same text as decoding all at once.
 * Random inputs compare the pre-split with Python's regex module, when it is installed, and check
 * round trips on arbitrary bytes. The tests that need a vocabulary share one, built once from the
 * default recipe.
 */
#include "speech/pre_split.h"
#include "speech/tokenizer.h"
#include "synthetic/synthetic_model.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <unistd.h>

using namespace speech;

namespace {

// The synthetic model's vocabulary: 256 single bytes in GPT-2 order, then French merges.
const Vocabulary &syntheticVocabulary()
{
    // Built on first use from a default recipe. The size comes from the header that recipe would
    // carry and the tokens come from the same recipe, so the two agree. If the vocabulary cannot
    // be made, the process aborts instead of failing a single test.
    static const Vocabulary vocabulary = [] {
        const synthetic::ModelRecipe recipe;
        std::string error;
        auto v = Vocabulary::make(
            synthetic::hyperParameters(recipe).nVocab, synthetic::storedTokens(recipe), &error);
        if (!v)
            std::abort();
        return std::move(*v);
    }();
    return vocabulary;
}

// One pinned input: the pieces preSplit must return, and the ids encode must return for the whole
// text.
struct EncodingCase {
    std::string text;
    std::vector<std::string> pieces;
    std::vector<std::int32_t> ids;
};

// Pinned against an independent implementation: Python's "regex" module with the GPT-2
// pattern, and tiktoken's pair-merging loop, over the synthetic vocabulary.
const std::vector<EncodingCase> encodingCases = {
    {"Bonjour", {"Bonjour"}, {33, 266, 269}},
    {" bonjour", {" bonjour"}, {272}},
    {"Bonjour, Parlio !", {"Bonjour", ",", " Parlio", " !"}, {33, 266, 269, 11, 281, 220, 0}},
    {"L'été 2025 sera chaud.", {"L", "'", "été", " 2025", " sera", " chaud", "."},
        {43, 6, 256, 274, 220, 286, 220, 82, 68, 81, 64, 220, 66, 71, 64, 84, 67, 13}},
    {"  deux espaces", {" ", " deux", " espaces"}, {220, 265, 84, 87, 220, 262, 79, 64, 66, 262}},
    {"fin avec espaces   ", {"fin", " avec", " espaces", "   "},
        {69, 72, 77, 220, 64, 85, 68, 66, 220, 262, 79, 64, 66, 262, 287, 220}},
    {"ligne\n\nautre ligne\n", {"ligne", "\n", "\n", "autre", " ligne", "\n"},
        {278, 70, 77, 68, 198, 198, 64, 84, 83, 81, 68, 260, 72, 70, 77, 68, 198}},
    {"It's we're they've I'm we'll he'd don't",
        {"It", "'s", " we", "'re", " they", "'ve", " I", "'m", " we", "'ll", " he", "'d", " don", "'t"},
        {40, 83, 289, 220, 86, 68, 6, 81, 68, 220, 83, 71, 68, 88, 6, 85, 68, 220, 40, 6, 76, 220, 86, 68, 6,
            75, 75, 220, 71, 68, 6, 67, 264, 266, 6, 83}},
    {"Ça va ? Très bien… merci !", {"Ça", " va", " ?", " Très", " bien", "…", " merci", " !"},
        {127, 229, 64, 220, 85, 64, 220, 30, 220, 51, 81, 257, 82, 220, 65, 72, 68, 77, 158, 222, 99, 220, 76,
            68, 81, 66, 72, 220, 0}},
    {"naïve cœur où à ç", {"naïve", " cœur", " où", " à", " ç"},
        {77, 64, 127, 107, 85, 68, 220, 66, 129, 241, 84, 81, 220, 78, 127, 117, 220, 258, 282}},
    {"prix : 12,50 € (TTC)", {"prix", " :", " 12", ",", "50", " €", " (", "TTC", ")"},
        {79, 81, 72, 87, 220, 25, 220, 16, 17, 11, 20, 15, 220, 158, 224, 105, 220, 7, 51, 51, 34, 8}},
    {"tab\there", {"tab", "\t", "here"}, {83, 64, 65, 197, 71, 68, 81, 68}},
    {"émoji 🎉 ok", {"émoji", " 🎉", " ok"}, {256, 76, 78, 73, 72, 220, 172, 253, 236, 231, 220, 78, 74}},
    {"x²  ³½", {"x", "²", " ", " ³½"}, {87, 126, 110, 220, 220, 126, 111, 126, 121}},
    {" les le l d de", {" les", " le", " l", " d", " de"}, {263, 261, 260, 264, 265}},
    {"été", {"été"}, {256, 274}},
};

} // namespace

// The pieces and the ids are checked separately, so a failure shows which stage differs.
// SCOPED_TRACE adds the input text to any failure.
TEST(Tokenizer, SplitsAndEncodesThePinnedStrings)
{
    const Tokenizer tokenizer(syntheticVocabulary());
    for (const EncodingCase &c : encodingCases) {
        SCOPED_TRACE(c.text);
        const std::vector<std::string_view> pieces = preSplit(c.text);
        EXPECT_EQ(std::vector<std::string>(pieces.begin(), pieces.end()), c.pieces);
        EXPECT_EQ(tokenizer.encode(c.text), c.ids);
    }
}

TEST(Tokenizer, DecodesWhatItEncodes)
{
    const Tokenizer tokenizer(syntheticVocabulary());
    for (const EncodingCase &c : encodingCases)
        EXPECT_EQ(tokenizer.decode(tokenizer.encode(c.text)), c.text);
    // Beyond the pinned cases, this covers the empty string, a lone space, and characters no
    // stored word covers, which must come back byte for byte through single-byte tokens.
    for (const std::string text :
        {"", " ", "À l'été 2025, 3½ crêpes — déjà « prêtes » !\n", "Ω≈ç√∫ 東京 𝔘𝔫𝔦"})
        EXPECT_EQ(tokenizer.decode(tokenizer.encode(text)), text);
}

TEST(Tokenizer, MergesTheLowestRankFirst)
{
    // "Bonjour": "on" ranks before "ou", "our" before "jour", and nothing joins "B" with "on".
    const Vocabulary &v = syntheticVocabulary();
    const Tokenizer tokenizer(v);
    // The ids are looked up by their bytes, so the expectation does not depend on where the merges
    // sit in the vocabulary.
    EXPECT_EQ(tokenizer.encode("Bonjour"),
        (std::vector<std::int32_t>{*v.find("B"), *v.find("on"), *v.find("jour")}));
    EXPECT_EQ(tokenizer.encode(" bonjour"), std::vector<std::int32_t>{*v.find(" bonjour")});
}

TEST(Tokenizer, DecodeLeavesSpecialTokensOutAndRepairsBrokenBytes)
{
    const Vocabulary &v = syntheticVocabulary();
    const Tokenizer tokenizer(v);
    const SpecialTokens &s = v.special();
    const std::int32_t e = *v.find("\xc3\xa9");
    // A full decoder sequence: start, language, task, two timestamps around the text, then EOT.
    // Only " l" and "é" carry text, so the result is " lé".
    const std::vector<std::int32_t> ids{s.sot, v.languageToken("fr").value(), s.transcribe, s.timestamp(0),
        *v.find(" l"), e, s.timestamp(3), s.eot};
    EXPECT_EQ(tokenizer.decode(ids), " lé");
    // 0xC3 alone, then 'a': the lone lead byte becomes U+FFFD.
    EXPECT_EQ(tokenizer.decode(std::vector<std::int32_t>{*v.find("\xc3"), *v.find("a")}),
        "\xEF\xBF\xBD"
        "a");
}

TEST(Utf8Stream, HoldsACharacterSplitAcrossTokens)
{
    // push returns only complete characters and keeps an unfinished tail for the next call; finish
    // flushes whatever is held.
    Utf8Stream stream;
    EXPECT_EQ(stream.push(" l"), " l");
    EXPECT_EQ(stream.push("\xc3"), "");
    // The held 0xC3 joins 0xA9 to make "é", "t" passes straight through, and the new trailing 0xC3
    // is held again.
    EXPECT_EQ(stream.push("\xa9t\xc3"), "\xc3\xa9t");
    EXPECT_EQ(stream.push("\xa9"), "\xc3\xa9");
    // A four-byte emoji arriving as 2 + 1 + 1 bytes is held back until its last byte comes.
    EXPECT_EQ(stream.push("\xf0\x9f"), "");
    EXPECT_EQ(stream.push("\x8e"), "");
    EXPECT_EQ(stream.push("\x89!"), "\xf0\x9f\x8e\x89!");
    // Bytes that can never finish a character are not held back.
    EXPECT_EQ(stream.push("\xff"), "\xEF\xBF\xBD");
    EXPECT_EQ(stream.push("\xed\xa0"), "\xEF\xBF\xBD\xEF\xBF\xBD"); // a surrogate's start
    // This is a valid start of a three-byte character, so it is held. finish has nothing to
    // complete it and gives one U+FFFD per held byte; a second finish returns nothing.
    EXPECT_EQ(stream.push("\xe2\x82"), "");
    EXPECT_EQ(stream.finish(), "\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(stream.finish(), "");
}

TEST(Tokenizer, EncodesALongWordWithoutSpacesInTime)
{
    const Tokenizer tokenizer(syntheticVocabulary());
    // 20000 copies with no space or punctuation form a single 140000-byte piece, so all merging
    // happens inside one piece. Each copy must end as the stored "bonjour" without a leading
    // space.
    std::string word;
    for (int i = 0; i < 20000; ++i)
        word += "bonjour";
    const std::vector<std::int32_t> ids = tokenizer.encode(word);
    EXPECT_EQ(ids, std::vector<std::int32_t>(20000, *syntheticVocabulary().find("bonjour")));
    EXPECT_EQ(tokenizer.decode(ids), word);
}

// The pre-split against Python's "regex" module on random mixtures of letters, digits,
// accents, punctuation and every kind of space, when that module is there.
TEST(PreSplit, MatchesTheReferencePatternOnRandomText)
{
    // PARLIO_PYTHON3 is pasted next to string literals, so it must itself be a string literal. A
    // non-zero status means there is no interpreter or no regex module, and the test is skipped.
    if (std::system(PARLIO_PYTHON3 " -c 'import regex' 2>/dev/null") != 0)
        GTEST_SKIP() << "python3 with the regex module is not installed";
    // Letters, non-ASCII digits, several Unicode spaces, contraction fragments and symbols, so
    // random texts reach each alternative of the pattern.
    const std::vector<std::string> alphabet{"a", "Z", "é", "Ç", "œ", "ß", "東", "1", "9", "²", "½", "٣", " ",
        " ", "\n", "\t", "\u00a0", "\u2009", "\u3000", "'", "s", "t", "re", "ll", ",", ".", "!", "€", "—",
        "«", "🎉", "_"};
    // A fixed seed makes the 400 texts the same on every run; each text has 0 to 23 fragments.
    std::mt19937 random(12345);
    std::vector<std::string> texts;
    for (int i = 0; i < 400; ++i) {
        std::string text;
        const int length = int(random() % 24);
        for (int j = 0; j < length; ++j)
            text += alphabet[random() % alphabet.size()];
        texts.push_back(text);
    }
    // The folder name carries the process id, so concurrent runs do not share files.
    const std::string dir = testing::TempDir() + "parlio-presplit-" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    {
        // Binary mode, so no newline is translated. Each text ends with 0x1E, which no fragment
        // contains; the script splits on it and drops the empty last field.
        std::ofstream in(dir + "/presplit-in.txt", std::ios::binary);
        for (const std::string &t : texts)
            in << t << '\x1e';
    }
    // GPT-2's pre-split pattern. The pieces of one text are joined with 0x1F, and each record ends
    // with 0x1E.
    const std::string script = "import regex,sys\n"
                               "p=regex.compile(r\"\"\"'s|'t|'re|'ve|'m|'ll|'d| ?\\p{L}+| ?\\p{N}+| "
                               "?[^\\s\\p{L}\\p{N}]+|\\s+(?!\\S)|\\s+\"\"\")\n"
                               "d=open(sys.argv[1],encoding='utf-8',newline='').read().split('\x1e')[:-1]\n"
                               "o=open(sys.argv[2],'w',encoding='utf-8',newline='')\n"
                               "for t in d: o.write('\x1f'.join(p.findall(t))+'\x1e')\n";
    // A quoted heredoc hands the script to the shell without expanding anything inside it.
    const std::string command = std::string(PARLIO_PYTHON3) + " -c \"$(cat <<'PY'\n" + script + "PY\n)\" '"
        + dir + "/presplit-in.txt' '" + dir + "/presplit-out.txt'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream out(dir + "/presplit-out.txt", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(out)), std::istreambuf_iterator<char>());
    std::size_t at = 0;
    for (const std::string &text : texts) {
        const std::size_t end = all.find('\x1e', at);
        // Stops if the script wrote fewer records than there are texts.
        ASSERT_NE(end, std::string::npos);
        std::string want = all.substr(at, end - at);
        at = end + 1;
        std::string got;
        // The pieces are joined with 0x1F exactly as the script joins them, so one string
        // comparison checks both the piece count and the boundaries.
        for (const std::string_view piece : preSplit(text)) {
            if (!got.empty())
                got += '\x1f';
            got += piece;
        }
        EXPECT_EQ(got, want) << "text: " << text;
    }
}

// Any bytes at all, valid UTF-8 or not: the pieces cover the text, and decoding the encoding
// gives the text back (with U+FFFD where it was not UTF-8); decoding token by token through
// Utf8Stream gives the same as decoding all at once.
TEST(Tokenizer, RoundTripsArbitraryBytes)
{
    const Vocabulary &v = syntheticVocabulary();
    const Tokenizer tokenizer(v);
    std::mt19937 random(777);
    // The fragments include multibyte characters cut in two and byte sequences that are never
    // valid UTF-8.
    const std::vector<std::string> fragments{"é", "\xc3", "\xa9", "\xe2\x82", "\xac", "\xf0\x9f\x8e", "\x89",
        " ", "  ", "\n", "bonjour", "'s", "'", "2025", "\xff", "\xed\xa0\x80", "\xc0\xaf", "a", "\u00a0",
        "€"};
    for (int run = 0; run < 3000; ++run) {
        std::string text;
        const int parts = int(random() % 12);
        for (int i = 0; i < parts; ++i)
            text += random() % 4 == 0 ? std::string(1, char(random() % 256))
                                      : fragments[random() % fragments.size()];
        std::string joined;
        for (const std::string_view piece : preSplit(text)) {
            // No piece is empty, and the pieces joined must equal the text exactly, invalid bytes
            // included.
            ASSERT_FALSE(piece.empty());
            joined += piece;
        }
        ASSERT_EQ(joined, text);
        const std::vector<std::int32_t> ids = tokenizer.encode(text);
        const std::string decoded = tokenizer.decode(ids);
        ASSERT_EQ(decoded, validUtf8(text));
        Utf8Stream stream;
        std::string streamed;
        // Each id's raw bytes are fed to the stream, so a character split across ids must be
        // rejoined just as decode rejoins it.
        for (const std::int32_t id : ids)
            streamed += stream.push(v.bytes(id));
        streamed += stream.finish();
        ASSERT_EQ(streamed, decoded);
    }
}
