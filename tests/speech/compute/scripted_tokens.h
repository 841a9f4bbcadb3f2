#pragma once

// A small made-up token layout for the decoding-rule tests: ten text tokens (" " is 3), then
// the special tokens in their usual order, then 40 timestamps (0.00 s … 0.78 s).

#include "speech/vocabulary.h"

#include <cmath>
#include <limits>
#include <vector>

namespace speech_test {

inline speech::SpecialTokens scriptedSpecials()
{
    speech::SpecialTokens s;
    s.eot = 10;
    s.sot = 11;
    s.firstLanguage = 12;
    s.languageCount = 2;
    s.translate = 14;
    s.transcribe = 15;
    s.startOfLm = 16;
    s.startOfPrev = 17;
    s.noSpeech = 18;
    s.noTimestamps = 19;
    s.timestampBegin = 20;
    return s;
}

inline constexpr int scriptedVocabulary = 60;
inline constexpr std::int32_t scriptedBlank = 3;
inline constexpr float forbidden = -std::numeric_limits<float>::infinity();

// Logits that favour `token` by `margin` over an even field of zeros.
inline std::vector<float> favouring(std::int32_t token, float margin = 5.0f)
{
    std::vector<float> logits(scriptedVocabulary, 0.0f);
    logits[std::size_t(token)] = margin;
    return logits;
}

} // namespace speech_test
