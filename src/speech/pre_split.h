#pragma once

#include <string_view>
#include <vector>

namespace speech {

// Cuts UTF-8 text into the pieces that byte-pair encoding then works on, as GPT-2's pattern
//   's|'t|'re|'ve|'m|'ll|'d| ?\p{L}+| ?\p{N}+| ?[^\s\p{L}\p{N}]+|\s+(?!\S)|\s+
// does with full Unicode letters and numbers: "L'été 2025 !" gives "L", "'", "été", " 2025",
// " !". The pieces are views into `text` and cover it exactly.
std::vector<std::string_view> preSplit(std::string_view text);

} // namespace speech
