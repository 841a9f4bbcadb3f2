#pragma once

#include "speech/hyper_parameters.h"
#include "speech/tensor_type.h"
#include "speech/vocabulary.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace speech {

// One weight tensor of a loaded model. Dimensions follow the file: ne[0] is the innermost,
// contiguous one (a PyTorch Linear weight [out, in] has ne = {in, out}: one row of `in` values
// per output); unused dimensions are 1. The data stays in its stored type and starts on a
// 64-byte boundary; rows of a quantised tensor are whole blocks (ne[0] is a multiple of 32).
struct Tensor {
    std::string name;
    TensorType type = TensorType::F32;
    int nDims = 0;
    std::array<std::int64_t, 4> ne{1, 1, 1, 1};
    const std::byte *data = nullptr;
    std::size_t bytes = 0;

    std::int64_t elements() const { return ne[0] * ne[1] * ne[2] * ne[3]; }
    std::int64_t rows() const { return ne[1] * ne[2] * ne[3]; }
    std::size_t rowBytes() const { return std::size_t(storedBytes(type, ne[0])); }
    const std::byte *row(std::int64_t r) const { return data + std::size_t(r) * rowBytes(); }
    // Typed views, for tensors of that type only (nullptr otherwise).
    const float *f32() const;
    const std::uint16_t *f16() const;
};

// The weights of one model part; every pointer is set in a loaded model.
struct LayerNormWeights {
    const Tensor *weight = nullptr; // [n]
    const Tensor *bias = nullptr; // [n]
};

// Multi-head attention: q = x·Wqᵀ + bq, k = x·Wkᵀ (no bias), v = x·Wvᵀ + bv, out = a·Woᵀ + bo.
struct AttentionWeights {
    const Tensor *queryWeight = nullptr; // [n, n]
    const Tensor *queryBias = nullptr; // [n]
    const Tensor *keyWeight = nullptr; // [n, n]
    const Tensor *valueWeight = nullptr; // [n, n]
    const Tensor *valueBias = nullptr; // [n]
    const Tensor *outWeight = nullptr; // [n, n]
    const Tensor *outBias = nullptr; // [n]
};

// x·W1ᵀ + b1, GELU, then ·W2ᵀ + b2 ("mlp.0" and "mlp.2").
struct MlpWeights {
    const Tensor *fc1Weight = nullptr; // ne [n, 4n]
    const Tensor *fc1Bias = nullptr; // [4n]
    const Tensor *fc2Weight = nullptr; // ne [4n, n]
    const Tensor *fc2Bias = nullptr; // [n]
};

struct EncoderLayer {
    LayerNormWeights attnLn;
    AttentionWeights attn;
    LayerNormWeights mlpLn;
    MlpWeights mlp;
};

struct DecoderLayer {
    LayerNormWeights attnLn;
    AttentionWeights attn; // causal self-attention
    LayerNormWeights crossAttnLn;
    AttentionWeights crossAttn; // over the encoder's output
    LayerNormWeights mlpLn;
    MlpWeights mlp;
};

struct EncoderWeights {
    const Tensor *positionalEmbedding = nullptr; // f32, ne [n, nAudioCtx]
    const Tensor *conv1Weight = nullptr; // f16 or f32, ne [3, nMels, n]
    const Tensor *conv1Bias = nullptr; // f32, ne [1, n]
    const Tensor *conv2Weight = nullptr; // f16 or f32, ne [3, n, n]
    const Tensor *conv2Bias = nullptr; // f32, ne [1, n]
    std::vector<EncoderLayer> layers;
    LayerNormWeights lnPost;
};

struct DecoderWeights {
    const Tensor *positionalEmbedding = nullptr; // f32, ne [n, nTextCtx]
    const Tensor *tokenEmbedding = nullptr; // ne [n, nVocab]; also the output projection
    std::vector<DecoderLayer> layers;
    LayerNormWeights ln;
};

// A loaded Whisper model: hyper-parameters, mel filters, vocabulary and weights, all checked
// against each other. Immutable, so threads may share it. Made by loadModel() (model_loader.h).
class Model {
public:
    Model(const Model &) = delete;
    Model &operator=(const Model &) = delete;
    ~Model();

    const HyperParameters &hparams() const { return hparams_; }
    const MelFilters &melFilters() const { return mel_; }
    const Vocabulary &vocabulary() const { return vocabulary_; }
    const EncoderWeights &encoder() const { return encoder_; }
    const DecoderWeights &decoder() const { return decoder_; }

    // Every tensor, in file order.
    std::span<const Tensor> tensors() const { return tensors_; }
    // The tensor named `name` ("decoder.blocks.0.attn.query.weight"), or nullptr.
    const Tensor *find(std::string_view name) const;

    // The storage type of the big matrices (attention, MLP, token embedding).
    TensorType matrixType() const { return decoder_.tokenEmbedding->type; }
    // Bytes held for the weights.
    std::size_t weightBytes() const { return weightBytes_; }

private:
    friend class ModelBuilder;
    Model(HyperParameters hparams, MelFilters mel, Vocabulary vocabulary);

    HyperParameters hparams_;
    MelFilters mel_;
    Vocabulary vocabulary_;
    std::vector<Tensor> tensors_;
    EncoderWeights encoder_;
    DecoderWeights decoder_;
    std::shared_ptr<std::byte> arena_; // 64-byte aligned, holds every tensor's data
    std::size_t weightBytes_ = 0;
};

} // namespace speech
