#pragma once

#include "speech/tensor_type.h"

#include <cstddef>
#include <cstdint>

namespace speech {

// Stored blocks of the quantised types, 32 values each. `d` and `m` are binary16. Value j
// (0..15) of a block sits in the low nibble of qs[j], value j+16 in its high nibble; the q5
// types add bit j of `qh` (little-endian) as the fifth bit of value j. The structs only
// document the layout: tensor data is read through bytes, so no alignment is assumed.
//   q8_0: d, int8 q[32]                value d*q
//   q4_0: d, u8 qs[16]                 value d*(q-8)
//   q4_1: d, m, u8 qs[16]              value d*q + m
//   q5_0: d, u32 qh, u8 qs[16]         value d*(q-16)
//   q5_1: d, m, u32 qh, u8 qs[16]      value d*q + m

// Converts `count` stored values of type `type` starting at `src` (the start of a row or of a
// block) to f32. `count` must be a multiple of blockValues(type).
void dequantize(TensorType type, const std::byte *src, float *dst, std::int64_t count);

} // namespace speech
