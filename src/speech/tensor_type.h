#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace speech {

// The storage types of a tensor record, with ggml's type codes. A quantised type packs 32
// consecutive values of a row (along ne[0]) into one block; see dequantize.h for their layout.
enum class TensorType : std::int32_t {
    F32 = 0,
    F16 = 1,
    Q4_0 = 2,
    Q4_1 = 3,
    Q5_0 = 6,
    Q5_1 = 7,
    Q8_0 = 8,
};

// The type with ggml code `code`, or nothing when this engine cannot read it (k-quants among others).
std::optional<TensorType> tensorTypeFromCode(std::int32_t code);

std::string_view tensorTypeName(TensorType type);

bool isQuantized(TensorType type);

// Values per block: 1 for f32/f16, 32 for the quantised types.
std::int64_t blockValues(TensorType type);

// Bytes per block.
std::int64_t blockBytes(TensorType type);

// Bytes of `values` consecutive values; `values` must be a multiple of blockValues(type).
inline std::int64_t storedBytes(TensorType type, std::int64_t values)
{
    return values / blockValues(type) * blockBytes(type);
}

} // namespace speech
