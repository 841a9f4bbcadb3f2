/*
 * Checks where Vocabulary puts Whisper's special tokens for each vocabulary size a published file
 * can have, using made-up token lists of published length. It also checks that make refuses other
 * sizes and lists lacking a single byte. find must return the lowest id for a repeated string,
 * including on a copy, and the language table must keep Whisper's order.
 */
#include "speech/languages.h"
#include "speech/vocabulary.h"

#include <gtest/gtest.h>

using namespace speech;

namespace {

// 50257 stored tokens, as published files have: the 256 bytes, then made-up merges; the last
// one is "<|endoftext|>" in ".en" files and empty in multilingual ones.
std::vector<std::string> publishedSizeTokens(bool english)
{
    std::vector<std::string> tokens;
    // The first 256 tokens here are the bytes in plain byte order, not GPT-2 order, so " " is id
    // 32 and id 220 is byte 220.
    for (int b = 0; b < 256; ++b)
        tokens.emplace_back(1, char(b));
    // The filler names carry their own id, "w<id>", so they are all distinct and find("w1000") is
    // 1000.
    while (tokens.size() < 50256)
        tokens.push_back("w" + std::to_string(tokens.size()));
    tokens.emplace_back(english ? "<|endoftext|>" : "");
    return tokens;
}

struct LayoutCase {
    const char *name;
    std::int32_t nVocab;
    bool english;
    SpecialTokens want;
    std::int32_t french;
};

} // namespace

TEST(Vocabulary, PlacesTheSpecialTokensOfEachPublishedLayout)
{
    // eot, sot, firstLanguage, languageCount, translate, transcribe, startOfLm, startOfPrev,
    // noSpeech, noTimestamps, timestampBegin
    const LayoutCase cases[] = {
        {"multilingual", 51865, false,
            {50257, 50258, 50259, 99, 50358, 50359, 50360, 50361, 50362, 50363, 50364}, 50265},
        {"english", 51864, true, {50256, 50257, 50258, 99, 50357, 50358, 50359, 50360, 50361, 50362, 50363},
            50264},
        {"large-v3", 51866, false,
            {50257, 50258, 50259, 100, 50359, 50360, 50361, 50362, 50363, 50364, 50365}, 50265},
    };
    for (const LayoutCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const auto v = Vocabulary::make(c.nVocab, publishedSizeTokens(c.english), &error);
        ASSERT_TRUE(v) << error;
        const SpecialTokens &s = v->special();
        EXPECT_EQ(s.eot, c.want.eot);
        EXPECT_EQ(s.sot, c.want.sot);
        EXPECT_EQ(s.firstLanguage, c.want.firstLanguage);
        EXPECT_EQ(s.languageCount, c.want.languageCount);
        EXPECT_EQ(s.translate, c.want.translate);
        EXPECT_EQ(s.transcribe, c.want.transcribe);
        EXPECT_EQ(s.startOfLm, c.want.startOfLm);
        EXPECT_EQ(s.startOfPrev, c.want.startOfPrev);
        EXPECT_EQ(s.noSpeech, c.want.noSpeech);
        EXPECT_EQ(s.noTimestamps, c.want.noTimestamps);
        EXPECT_EQ(s.timestampBegin, c.want.timestampBegin);
        // Timestamps step 0.02 s from timestampBegin: 50364 + 1500 = 51864, the last id of a
        // 51865-token vocabulary.
        EXPECT_EQ(s.timestamp(1500), c.nVocab - 1); // 30.00 s is the last id
        EXPECT_EQ(v->multilingual(), !c.english);
        // French is language index 6, so its token is firstLanguage + 6, for example 50259 + 6 =
        // 50265.
        EXPECT_EQ(v->languageToken("fr"), c.french);
        EXPECT_EQ(v->languageCode(c.french), "fr");
        EXPECT_EQ(v->languageToken("yue").has_value(), c.want.languageCount == 100);
        EXPECT_FALSE(v->isText(s.eot));
        EXPECT_TRUE(v->isText(s.eot - 1));
        EXPECT_EQ(v->bytes(s.eot), "");
        EXPECT_EQ(v->name(s.eot), "<|endoftext|>");
        EXPECT_EQ(v->name(s.sot), "<|startoftranscript|>");
        EXPECT_EQ(v->name(c.french), "<|fr|>");
        EXPECT_EQ(v->name(s.noTimestamps), "<|notimestamps|>");
        EXPECT_EQ(v->name(s.timestamp(0)), "<|0.00|>");
        EXPECT_EQ(v->name(s.timestamp(1500)), "<|30.00|>");
        EXPECT_EQ(v->name(s.timestamp(51)), "<|1.02|>");
        // nVocab itself is out of range and has an empty name.
        EXPECT_EQ(v->name(c.nVocab), "");
        EXPECT_EQ(v->find(" "), 32);
        EXPECT_EQ(v->bytes(220), std::string(1, char(220)));
    }
}

TEST(Vocabulary, RefusesSizesThatFitNoLayoutAndMissingBytes)
{
    std::string error;
    // 51867 and 51863 lie just outside the three sizes, and the error mentions n_vocab.
    EXPECT_FALSE(Vocabulary::make(51867, publishedSizeTokens(false), &error));
    EXPECT_NE(error.find("n_vocab"), std::string::npos);
    EXPECT_FALSE(Vocabulary::make(51863, publishedSizeTokens(false), &error));

    std::vector<std::string> noSpace = publishedSizeTokens(false);
    // With two spaces at id 32 the single byte " " is missing, and the error names that id.
    noSpace[32] = "  ";
    EXPECT_FALSE(Vocabulary::make(51865, noSpace, &error));
    EXPECT_NE(error.find("32"), std::string::npos);
}

TEST(Vocabulary, FindsTheLowestIdOfRepeatedBytes)
{
    std::vector<std::string> tokens = publishedSizeTokens(false);
    tokens[300] = "ab";
    tokens[400] = "ab";
    std::string error;
    const auto v = Vocabulary::make(51865, tokens, &error);
    ASSERT_TRUE(v) << error;
    EXPECT_EQ(v->find("ab"), 300);
    const Vocabulary copy = *v; // the copy indexes its own strings
    EXPECT_EQ(copy.find("ab"), 300);
    EXPECT_EQ(copy.find("w1000"), 1000);
}

TEST(Languages, KeepWhispersOrder)
{
    // 100 codes, as in large-v3; the earlier layouts use the first 99, which is why "yue" at 99
    // exists only there.
    ASSERT_EQ(languageCodes().size(), 100u);
    EXPECT_EQ(languageIndex("en"), 0);
    EXPECT_EQ(languageIndex("fr"), 6);
    EXPECT_EQ(languageIndex("haw"), 93);
    EXPECT_EQ(languageIndex("yue"), 99);
    EXPECT_EQ(languageIndex("xx"), std::nullopt);
}
