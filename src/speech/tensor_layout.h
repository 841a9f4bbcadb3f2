#pragma once

#include "speech/hyper_parameters.h"
#include "speech/tensor_type.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace speech {

// What a tensor may be stored as: vectors (biases, layer norms, positional embeddings) are
// always f32; the convolution kernels f32 or f16; the matrices any supported type.
enum class TensorRole { Vector, Convolution, Matrix };

// A tensor the header's model must have, with its dimensions as stored (ne[0] innermost).
struct ExpectedTensor {
    std::string name;
    TensorRole role = TensorRole::Vector;
    int nDims = 0;
    std::array<std::int64_t, 4> ne{1, 1, 1, 1};
};

// Every tensor of the model `hparams` describes, in the order the converter writes them
// (encoder, its blocks, ln_post, decoder, its blocks, ln): 7 + 15·audio layers + 4 + 24·text
// layers of them.
std::vector<ExpectedTensor> expectedTensors(const HyperParameters &hparams);

// Whether a tensor of this role may be stored as `type`.
bool typeAllowed(TensorRole role, TensorType type);

} // namespace speech
