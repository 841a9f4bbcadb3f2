#pragma once

#include "speech/model.h"

#include <memory>

namespace speech {

// Assembles a Model from checked parts: the loader gives it the header, filters, vocabulary
// and one tensor after the other, and it lays the weights out in one aligned block and ties
// the named tensors to the encoder and decoder layers.
class ModelBuilder {
public:
    static constexpr std::size_t alignment = 64;
    static std::uint64_t alignUp(std::uint64_t bytes)
    {
        return (bytes + alignment - 1) / alignment * alignment;
    }

    ModelBuilder(HyperParameters hparams, MelFilters mel, Vocabulary vocabulary);

    // Takes the block that will hold every tensor's data; false when memory is short.
    bool allocate(std::size_t bytes);
    // Adds a tensor and returns where its `bytes` of data go.
    std::byte *addTensor(const std::string &name, TensorType type, int nDims,
        const std::array<std::int64_t, 4> &ne, std::size_t bytes);
    // The model, once every expected tensor was added.
    std::unique_ptr<Model> finish();

private:
    std::unique_ptr<Model> model_;
    std::size_t used_ = 0;
    std::size_t capacity_ = 0;
};

} // namespace speech
