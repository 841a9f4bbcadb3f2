#pragma once

#include "speech/hyper_parameters.h"
#include "speech/tensor_type.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Small Whisper model files in the real whisper.cpp format, made up from a seed, for tests and
// fakes: tiny sizes, a short vocabulary (the 256 single bytes in GPT-2 order, so " " is id 220,
// then a few French words), real Slaney mel filters and sinusoidal encoder positions, and
// weights that weight() tells again, so a test can spot-check what an engine read.
namespace speech::synthetic {

enum class VocabularyKind {
    Multilingual, // 99 languages, EOT right after the stored tokens (like "ggml-base.bin")
    English, // ".en": the last stored token is "<|endoftext|>" and is EOT
    LargeV3, // 100 languages
};

struct ModelRecipe {
    std::int32_t nState = 64; // a multiple of 32 when the matrices are quantised
    std::int32_t nHead = 2;
    std::int32_t nAudioLayer = 1;
    std::int32_t nTextLayer = 1;
    std::int32_t nAudioCtx = 1500;
    std::int32_t nTextCtx = 448;
    std::int32_t nMels = 80;
    VocabularyKind vocabulary = VocabularyKind::Multilingual;
    // Text tokens stored after the 256 single bytes, in rank order.
    std::vector<std::string> words = defaultWords();
    // Attention, MLP and token-embedding matrices; the convolution kernels are f16, or f32 when
    // this is f32; everything else is f32.
    TensorType matrixType = TensorType::F16;
    std::uint64_t seed = 1;
    // When not empty: stored words (e.g. " bonjour", " Parlio") that the decoder says in this
    // order, and then ends, whatever it hears, with French detected as the language. The
    // decoder's blocks then pass their input through, so each token predicts the next from its
    // embedding alone; the encoder keeps its random weights. For end-to-end tests that check
    // which text a real engine produced. Empty: random weights throughout.
    std::vector<std::string> phrase;

    // A few French merges (" l", " le", " les", "é", "ét", " été", " bonjour", …), each
    // reachable by merging lower-ranked tokens.
    static std::vector<std::string> defaultWords();
};

// The header the file will carry.
HyperParameters hyperParameters(const ModelRecipe &recipe);

// The stored vocabulary, id order (what the file's vocabulary block holds).
std::vector<std::string> storedTokens(const ModelRecipe &recipe);

// librosa's Slaney mel filters (sr 16000, n_fft 400), [nMels][201], as whisper's files hold.
std::vector<float> slaneyMelFilters(std::int32_t nMels);

// The value of element `index` (flat, ne[0] fastest) of tensor `name` before it is stored in
// its type (quantised tensors hold an approximation of it).
float weight(const ModelRecipe &recipe, std::string_view name, std::int64_t index);

// Every value of tensor `name` (flat, ne[0] fastest), as weight() gives them; empty for a name
// the model does not have.
std::vector<float> weights(const ModelRecipe &recipe, std::string_view name);

// The storage type of tensor `name` in the file.
TensorType storedType(const ModelRecipe &recipe, std::string_view name);

// Stores `values` in `type` (ggml's reference rounding for the quantised types).
std::vector<std::byte> encodeValues(TensorType type, const std::vector<float> &values);

// The whole file.
std::vector<std::byte> modelBytes(const ModelRecipe &recipe);

// Writes the file at `path`; false when it cannot be written.
bool writeModel(const ModelRecipe &recipe, const std::filesystem::path &path);

} // namespace speech::synthetic
