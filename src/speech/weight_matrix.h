#pragma once

#include <cstddef>
#include <cstdint>

namespace speech {

// How the values of a weight matrix are stored, with the codes the model file uses.
enum class WeightType : int { F32 = 0, F16 = 1, Q4_0 = 2, Q4_1 = 3, Q5_0 = 6, Q5_1 = 7, Q8_0 = 8 };

// Values per block and bytes per block of each type (blocks run along a row).
int weightBlockValues(WeightType type);
std::size_t weightBlockBytes(WeightType type);
// Bytes of one row of `cols` values; `cols` must be a multiple of the block size.
std::size_t weightRowBytes(WeightType type, int cols);

// A read-only view of a weight matrix as the compute kernels take it: `rows` rows of `cols`
// values each, row r starting `r * rowStride` bytes after `data`. Rows are what a linear
// layer's output neurons are (the stored [out, in] layout), so y = W·x is one dot product per
// row. The data may sit anywhere in a memory-mapped file: nothing assumes alignment.
struct WeightMatrix {
    WeightType type = WeightType::F32;
    int rows = 0;
    int cols = 0;
    std::size_t rowStride = 0;
    const void *data = nullptr;

    const std::uint8_t *row(int r) const { return static_cast<const std::uint8_t *>(data) + r * rowStride; }

    static WeightMatrix f32(const float *values, int rows, int cols, int ld = -1)
    {
        return {WeightType::F32, rows, cols, std::size_t(ld < 0 ? cols : ld) * sizeof(float), values};
    }
    static WeightMatrix f16(const std::uint16_t *values, int rows, int cols, int ld = -1)
    {
        return {WeightType::F16, rows, cols, std::size_t(ld < 0 ? cols : ld) * sizeof(std::uint16_t), values};
    }
};

// Values [k0, k0 + count) of one stored row as floats. For block types, k0 and count are
// multiples of 32.
void rowToFloat(WeightType type, const std::uint8_t *row, int k0, int count, float *out);

} // namespace speech
