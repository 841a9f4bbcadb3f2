#pragma once

#include <span>

namespace speech {

class Model;
class ThreadPool;
class Workspace;

// The encoder's output for one window: `positions` rows of the model's width, held by the
// workspace it was computed on until the next window is encoded there.
struct EncodedAudio {
    int positions = 0;
    int width = 0;
    std::span<const float> values; // [positions][width]
};

// Runs the audio encoder over one window of log-mel frames ([mels][2·positions], as
// LogMel::window gives them): two convolutions with GELU (the second of stride 2), positional
// embedding, the pre-norm transformer blocks, the final layer norm. `positions` is the model's
// full context (1500) or fewer, which reads a shorter window (for short dictations) at some
// cost in accuracy: the models were trained on full windows only. Every buffer comes from
// `workspace`, which must fit the model and `positions` (Workspace::fits).
EncodedAudio encode(ThreadPool &pool, const Model &model, Workspace &workspace,
    std::span<const float> melWindow, int positions);

} // namespace speech
