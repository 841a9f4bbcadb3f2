#pragma once

#include "speech/tensor_type.h"

#include <cstddef>
#include <cstdint>

namespace speech::synthetic {

// Stores `count` values (a multiple of blockValues(type)) of `src` as `type` at `dst`, with
// ggml's reference rounding for the quantised types.
void quantize(TensorType type, const float *src, std::byte *dst, std::int64_t count);

} // namespace speech::synthetic
