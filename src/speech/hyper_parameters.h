#pragma once

#include <cstdint>
#include <vector>

namespace speech {

// The header of a model file: the model's sizes, as stored.
struct HyperParameters {
    std::int32_t nVocab = 0; // every token id, special ones included (51865 multilingual)
    std::int32_t nAudioCtx = 0; // encoder positions (1500 for 30 s)
    std::int32_t nAudioState = 0; // width of the encoder (384 tiny, 512 base, 768 small…)
    std::int32_t nAudioHead = 0;
    std::int32_t nAudioLayer = 0;
    std::int32_t nTextCtx = 0; // decoder positions (448)
    std::int32_t nTextState = 0; // always nAudioState
    std::int32_t nTextHead = 0;
    std::int32_t nTextLayer = 0;
    std::int32_t nMels = 0; // 80, or 128 for large-v3
    std::int32_t ftype = 0; // as stored: quantisation version * 1000 + file type (0 f32, 1 f16, …)

    friend bool operator==(const HyperParameters &, const HyperParameters &) = default;
};

// The mel filter bank: nMel rows of nFft (201) weights, one per rFFT bin of a 400-sample frame.
struct MelFilters {
    std::int32_t nMel = 0;
    std::int32_t nFft = 0;
    std::vector<float> data; // row-major [mel][bin], nMel * nFft values
};

} // namespace speech
