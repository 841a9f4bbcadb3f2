/*
 * Gives a loaded model's tensors typed views and looks tensors up by name. A Model can only be
 * built through its friend ModelBuilder, because its constructor is private.
 */
#include "speech/model.h"

namespace speech {

const float *Tensor::f32() const
{
    return type == TensorType::F32 ? reinterpret_cast<const float *>(data) : nullptr;
}

const std::uint16_t *Tensor::f16() const
{
    return type == TensorType::F16 ? reinterpret_cast<const std::uint16_t *>(data) : nullptr;
}

Model::Model(HyperParameters hparams, MelFilters mel, Vocabulary vocabulary)
    : hparams_(hparams)
    , mel_(std::move(mel))
    , vocabulary_(std::move(vocabulary))
{
}

Model::~Model() = default;

const Tensor *Model::find(std::string_view name) const
{
    // Linear scan in file order, so the first tensor with a matching name wins.
    for (const Tensor &t : tensors_) {
        if (t.name == name)
            return &t;
    }
    return nullptr;
}

} // namespace speech
