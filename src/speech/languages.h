#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace speech {

// Whisper's language codes in token order: the language token of code i is SOT + 1 + i.
// Multilingual and ".en" vocabularies hold the first 99, large-v3 all 100 ("yue" last).
std::span<const std::string_view> languageCodes();

// Position of `code` ("fr" → 6) in languageCodes(), or nothing.
std::optional<int> languageIndex(std::string_view code);

} // namespace speech
