#pragma once

#include "speech/model.h"
#include "speech/tensor_type.h"

#include <cstddef>
#include <cstdint>

namespace speech {

// A read-only view of a weight matrix as the compute kernels take it: `rows` rows of `cols`
// values each in their stored type, row r starting `r * rowStride` bytes after `data`. Rows are
// a linear layer's output neurons (the stored [out, in] layout), so y = W·x is one dot product
// per row. Views of activations (f32, any stride) serve the attention products.
struct WeightMatrix {
    TensorType type = TensorType::F32;
    int rows = 0;
    int cols = 0;
    std::size_t rowStride = 0;
    const void *data = nullptr;

    const std::byte *row(int r) const
    {
        return static_cast<const std::byte *>(data) + std::size_t(r) * rowStride;
    }

    static WeightMatrix of(const Tensor &t)
    {
        return {t.type, int(t.rows()), int(t.ne[0]), t.rowBytes(), t.data};
    }
    static WeightMatrix f32(const float *values, int rows, int cols, int ld = -1)
    {
        return {TensorType::F32, rows, cols, std::size_t(ld < 0 ? cols : ld) * sizeof(float), values};
    }
    static WeightMatrix f16(const std::uint16_t *values, int rows, int cols, int ld = -1)
    {
        return {TensorType::F16, rows, cols, std::size_t(ld < 0 ? cols : ld) * sizeof(std::uint16_t), values};
    }
};

} // namespace speech
