#pragma once

#include <span>
#include <vector>

namespace speech {

class Model;
class ThreadPool;

// The encoder's output for one window: `positions` rows of the model's width.
struct EncodedAudio {
    int positions = 0;
    int width = 0;
    std::vector<float> values; // [positions][width]
};

// Runs the audio encoder over one window of log-mel frames ([mels][2·positions], as
// LogMel::window gives them): two convolutions with GELU (the second of stride 2), positional
// embedding, the pre-norm transformer blocks, the final layer norm. `positions` is the model's
// full context (1500) or fewer, which reads a shorter window (for short dictations) at some
// cost in accuracy: the models were trained on full windows only.
EncodedAudio encode(ThreadPool &pool, const Model &model, std::span<const float> melWindow, int positions);

} // namespace speech
