/*
 * Writes float arrays in the stored tensor formats, for building synthetic models. F32 is copied,
 * F16 is converted value by value, and the block types go 32 values at a time through block, which
 * picks a step (and for the _1 types a minimum), rounds each value to a code and packs the codes.
 * Each block starts with the f16 step, then the f16 minimum for the _1 types, then the 32-bit
 * fifth-bit word for the 5-bit types, then 16 bytes of nibbles; Q8_0 has 32 signed bytes after the
 * step instead.
 */
#include "synthetic/quantize.h"

#include "speech/half.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace speech::synthetic {
namespace {

void putHalf(std::byte *dst, float value)
{
    const std::uint16_t h = floatToHalf(value);
    std::memcpy(dst, &h, 2);
}

// Writes little-endian whatever the host byte order.
void putU32(std::byte *dst, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        dst[i] = std::byte((v >> (8 * i)) & 0xffu);
}

// The value of largest magnitude, with its sign.
float signedMax(const float *x)
{
    // Returns the signed value, so its sign sets the sign of the step; on equal magnitudes the
    // first one found is kept.
    float amax = 0, max = 0;
    for (int j = 0; j < 32; ++j) {
        if (amax < std::fabs(x[j])) {
            amax = std::fabs(x[j]);
            max = x[j];
        }
    }
    return max;
}

void minMax(const float *x, float &min, float &max)
{
    min = std::numeric_limits<float>::max();
    max = -std::numeric_limits<float>::max();
    for (int j = 0; j < 32; ++j) {
        min = std::min(min, x[j]);
        max = std::max(max, x[j]);
    }
}

// Packs 32 codes (4 or 5 bits) into nibbles and, for 5 bits, the fifth-bit word.
void pack(const int q[32], std::byte *qs, std::uint32_t *qh)
{
    std::uint32_t high = 0;
    for (int j = 0; j < 16; ++j) {
        // Code j takes the low nibble of byte j and code j+16 the high nibble; the fifth bit of
        // code j goes to bit j of the word and that of code j+16 to bit j+16.
        qs[j] = std::byte((q[j] & 0x0f) | ((q[j + 16] & 0x0f) << 4));
        high |= std::uint32_t((q[j] >> 4) & 1) << j;
        high |= std::uint32_t((q[j + 16] >> 4) & 1) << (j + 16);
    }
    if (qh)
        *qh = high;
}

void block(TensorType type, const float *x, std::byte *y)
{
    int q[32];
    switch (type) {
    case TensorType::Q8_0: {
        float amax = 0;
        for (int j = 0; j < 32; ++j)
            amax = std::max(amax, std::fabs(x[j]));
        const float d = amax / 127;
        const float id = d != 0 ? 1 / d : 0;
        putHalf(y, d);
        for (int j = 0; j < 32; ++j)
            y[2 + j] = std::byte(std::int8_t(std::lround(x[j] * id)));
        return;
    }
    case TensorType::Q4_0:
    case TensorType::Q5_0: {
        const bool five = type == TensorType::Q5_0;
        const float levels = five ? 16 : 8;
        // For example, Q4_0 with largest value -2.0 gives d = 0.25 and id = 4: -2.0 becomes -8+8 =
        // code 0, and 2.0 becomes 16.5, truncated to 16 and clamped to 15.
        const float d = signedMax(x) / -levels;
        const float id = d != 0 ? 1 / d : 0;
        for (int j = 0; j < 32; ++j)
            q[j] = std::min(int(2 * levels - 1), int(std::int8_t(x[j] * id + levels + 0.5f)));
        putHalf(y, d);
        std::uint32_t qh = 0;
        pack(q, y + (five ? 6 : 2), &qh);
        if (five)
            putU32(y + 2, qh);
        return;
    }
    case TensorType::Q4_1:
    case TensorType::Q5_1: {
        const bool five = type == TensorType::Q5_1;
        const int top = five ? 31 : 15;
        float min = 0, max = 0;
        minMax(x, min, max);
        // For example, Q4_1 over [-1, 2] gives d = 0.2; the value 0.5 becomes 1.5*5+0.5 = 8, so
        // code 8.
        const float d = (max - min) / float(top);
        const float id = d != 0 ? 1 / d : 0;
        for (int j = 0; j < 32; ++j)
            q[j] = std::min(top, int(std::uint8_t((x[j] - min) * id + 0.5f)));
        putHalf(y, d);
        putHalf(y + 2, min);
        std::uint32_t qh = 0;
        pack(q, y + (five ? 8 : 4), &qh);
        if (five)
            putU32(y + 4, qh);
        return;
    }
    case TensorType::F32:
    case TensorType::F16:
        return;
    }
}

} // namespace

void quantize(TensorType type, const float *src, std::byte *dst, std::int64_t count)
{
    switch (type) {
    case TensorType::F32:
        std::memcpy(dst, src, std::size_t(count) * 4);
        return;
    case TensorType::F16:
        for (std::int64_t i = 0; i < count; ++i)
            putHalf(dst + 2 * i, src[i]);
        return;
    default:
        // count/32 blocks are written; the header requires count to be a multiple of the block
        // size.
        for (std::int64_t b = 0; b < count / 32; ++b)
            block(type, src + 32 * b, dst + b * blockBytes(type));
    }
}

} // namespace speech::synthetic
