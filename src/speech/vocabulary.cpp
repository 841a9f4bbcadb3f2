/*
 * Builds a model vocabulary from its stored token byte strings and the declared id count. The
 * difference between the two decides where the special tokens sit. A hash index maps byte strings
 * back to text ids, and lookups go between ids, names and language codes. The index holds views
 * into the token strings, so each copy rebuilds it.
 */
#include "speech/vocabulary.h"

#include "speech/languages.h"

#include <array>
#include <cstdio>

namespace speech {
namespace {

// Ids past the text tokens that every layout has: EOT, SOT, six task and control tokens, and
// the timestamps. The languages come on top.
constexpr std::int32_t fixedSpecials = 2 + 6 + SpecialTokens::timestampCount;

// Every id after the languages is counted from translate, so the language count alone shifts them.
// 100 languages move translate to 50359 and timestampBegin to 50365.
SpecialTokens layout(std::int32_t eot, std::int32_t languages)
{
    SpecialTokens s;
    s.eot = eot;
    s.sot = eot + 1;
    s.firstLanguage = s.sot + 1;
    s.languageCount = languages;
    s.translate = s.firstLanguage + languages;
    s.transcribe = s.translate + 1;
    s.startOfLm = s.translate + 2;
    s.startOfPrev = s.translate + 3;
    s.noSpeech = s.translate + 4;
    s.noTimestamps = s.translate + 5;
    s.timestampBegin = s.translate + 6;
    return s;
}

} // namespace

std::optional<Vocabulary> Vocabulary::make(
    std::int32_t nVocab, std::vector<std::string> tokens, std::string *error)
{
    const auto fail = [&](std::string why) -> std::optional<Vocabulary> {
        if (error)
            *error = std::move(why);
        return std::nullopt;
    };
    const std::int64_t stored = std::int64_t(tokens.size());
    // extra is what is left after the stored tokens and the 1509 fixed specials, for example 51865
    // − 50257 − 1509 = 99. The 64-bit arithmetic keeps the subtraction from wrapping.
    const std::int64_t extra = std::int64_t(nVocab) - stored - fixedSpecials;
    Vocabulary v;
    if (extra == 99 || extra == 100) {
        v.multilingual_ = true;
        v.special_ = layout(std::int32_t(stored), std::int32_t(extra));
    } else if (extra == 98 && stored > 0) {
        v.multilingual_ = false;
        v.special_ = layout(std::int32_t(stored - 1), 99);
    } else {
        return fail("le vocabulaire (" + std::to_string(stored) + " jetons) ne correspond pas à n_vocab ("
            + std::to_string(nVocab) + ")");
    }
    v.nVocab_ = nVocab;
    v.tokens_ = std::move(tokens);
    // The index must be built before the byte check, which looks up each one-byte string in it.
    v.index();
    for (int b = 0; b < 256; ++b) {
        if (!v.find(std::string(1, char(b))))
            return fail("le vocabulaire n'a pas de jeton pour l'octet " + std::to_string(b));
    }
    return v;
}

Vocabulary::Vocabulary(const Vocabulary &other)
    : nVocab_(other.nVocab_)
    , multilingual_(other.multilingual_)
    , special_(other.special_)
    , tokens_(other.tokens_)
{
    // ids_ holds views into the source's strings, so the copy rebuilds the map over its own
    // tokens_ instead of copying it.
    index();
}

Vocabulary &Vocabulary::operator=(const Vocabulary &other)
{
    if (this != &other) {
        // Copying into a temporary and then moving it in leaves *this unchanged if the copy
        // throws.
        Vocabulary copy(other);
        *this = std::move(copy);
    }
    return *this;
}

void Vocabulary::index()
{
    ids_.clear();
    ids_.reserve(std::size_t(special_.eot));
    // Only ids below EOT are indexed. Empty byte strings are skipped, so no lookup can return
    // them.
    for (std::int32_t id = 0; id < special_.eot; ++id) {
        const std::string_view bytes = tokens_[std::size_t(id)];
        if (!bytes.empty())
            ids_.try_emplace(bytes, id); // the first (lowest) id wins
    }
}

std::string_view Vocabulary::bytes(std::int32_t id) const
{
    return isText(id) ? std::string_view(tokens_[std::size_t(id)]) : std::string_view();
}

std::string Vocabulary::name(std::int32_t id) const
{
    const SpecialTokens &s = special_;
    if (isText(id))
        return tokens_[std::size_t(id)];
    if (id == s.eot)
        return "<|endoftext|>";
    if (id == s.sot)
        return "<|startoftranscript|>";
    if (s.isLanguage(id))
        return "<|" + std::string(languageCode(id)) + "|>";
    if (id == s.translate)
        return "<|translate|>";
    if (id == s.transcribe)
        return "<|transcribe|>";
    if (id == s.startOfLm)
        return "<|startoflm|>";
    if (id == s.startOfPrev)
        return "<|startofprev|>";
    if (id == s.noSpeech)
        return "<|nospeech|>";
    if (id == s.noTimestamps)
        return "<|notimestamps|>";
    if (s.isTimestamp(id)) {
        // Each timestamp step is 0.02 s: index 51 gives 102 hundredths, printed "<|1.02|>". The
        // largest, 3000, fits the 16-char buffer as "<|30.00|>".
        const int hundredths = (id - s.timestampBegin) * 2;
        std::array<char, 16> text{};
        std::snprintf(text.data(), text.size(), "<|%d.%02d|>", hundredths / 100, hundredths % 100);
        return text.data();
    }
    return {};
}

std::optional<std::int32_t> Vocabulary::find(std::string_view bytes) const
{
    const auto it = ids_.find(bytes);
    if (it == ids_.end())
        return std::nullopt;
    return it->second;
}

std::optional<std::int32_t> Vocabulary::languageToken(std::string_view code) const
{
    const std::optional<int> index = languageIndex(code);
    // The code table may list more languages than this layout has ids for, so an index at or past
    // languageCount yields nothing.
    if (!index || *index >= special_.languageCount)
        return std::nullopt;
    return special_.firstLanguage + *index;
}

std::string_view Vocabulary::languageCode(std::int32_t id) const
{
    if (!special_.isLanguage(id))
        return {};
    // A language token's offset from firstLanguage indexes the shared code table.
    return languageCodes()[std::size_t(id - special_.firstLanguage)];
}

} // namespace speech
