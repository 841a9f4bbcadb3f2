/*
 * Decodes stored weight rows to floats: f32, f16 or 32-value quantised blocks. It also gives each
 * type's block and row sizes. rowToFloat copies f32 and widens f16 value by value. Each quantised
 * block goes to blockToFloat, which scales by the block's half-precision factor d and, for the _1
 * types, adds the offset m.
 */
#include "speech/weight_matrix.h"

#include "speech/half.h"

#include <cstring>

namespace speech {

namespace {

// memcpy reads from any byte offset, where a cast pointer could be misaligned.
std::uint16_t readU16(const std::uint8_t *p)
{
    std::uint16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

std::uint32_t readU32(const std::uint8_t *p)
{
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// One 32-value block of a quantised type to floats.
void blockToFloat(WeightType type, const std::uint8_t *b, float *out)
{
    const float d = halfToFloat(readU16(b));
    switch (type) {
    case WeightType::Q8_0:
        for (int j = 0; j < 32; ++j)
            out[j] = d * float(std::int8_t(b[2 + j]));
        return;
    // Q4_0 keeps value j in the low nibble of byte j and value j+16 in the high nibble, both
    // offset by 8. Byte 0x3A gives 2d at j and −5d at j+16.
    case WeightType::Q4_0:
        for (int j = 0; j < 16; ++j) {
            out[j] = d * float(int(b[2 + j] & 0x0f) - 8);
            out[j + 16] = d * float(int(b[2 + j] >> 4) - 8);
        }
        return;
    case WeightType::Q4_1: {
        const float m = halfToFloat(readU16(b + 2));
        for (int j = 0; j < 16; ++j) {
            out[j] = d * float(b[4 + j] & 0x0f) + m;
            out[j + 16] = d * float(b[4 + j] >> 4) + m;
        }
        return;
    }
    case WeightType::Q5_0: {
        // Q5_0 takes each value's fifth bit from qh: bit j for the low half and bit j+16 for the
        // high half. The result is then centred on 16, so it spans −16 to 15.
        const std::uint32_t qh = readU32(b + 2);
        for (int j = 0; j < 16; ++j) {
            const int lo = (b[6 + j] & 0x0f) | int(((qh >> j) & 1u) << 4);
            const int hi = (b[6 + j] >> 4) | int(((qh >> (j + 16)) & 1u) << 4);
            out[j] = d * float(lo - 16);
            out[j + 16] = d * float(hi - 16);
        }
        return;
    }
    case WeightType::Q5_1: {
        const float m = halfToFloat(readU16(b + 2));
        const std::uint32_t qh = readU32(b + 4);
        for (int j = 0; j < 16; ++j) {
            const int lo = (b[8 + j] & 0x0f) | int(((qh >> j) & 1u) << 4);
            const int hi = (b[8 + j] >> 4) | int(((qh >> (j + 16)) & 1u) << 4);
            out[j] = d * float(lo) + m;
            out[j + 16] = d * float(hi) + m;
        }
        return;
    }
    case WeightType::F32:
    case WeightType::F16:
        return;
    }
}

} // namespace

int weightBlockValues(WeightType type)
{
    return type == WeightType::F32 || type == WeightType::F16 ? 1 : 32;
}

std::size_t weightBlockBytes(WeightType type)
{
    switch (type) {
    case WeightType::F32:
        return 4;
    case WeightType::F16:
        return 2;
    case WeightType::Q4_0:
        return 18;
    case WeightType::Q4_1:
        return 20;
    case WeightType::Q5_0:
        return 22;
    case WeightType::Q5_1:
        return 24;
    case WeightType::Q8_0:
        return 34;
    }
    return 0;
}

std::size_t weightRowBytes(WeightType type, int cols)
{
    // cols must be a multiple of the block size. Q8_0 with 384 columns is 12 blocks of 34 bytes,
    // or 408 bytes; F16 is 768.
    return std::size_t(cols / weightBlockValues(type)) * weightBlockBytes(type);
}

void rowToFloat(WeightType type, const std::uint8_t *row, int k0, int count, float *out)
{
    if (type == WeightType::F32) {
        std::memcpy(out, row + std::size_t(k0) * 4, std::size_t(count) * 4);
        return;
    }
    if (type == WeightType::F16) {
        for (int k = 0; k < count; ++k)
            out[k] = halfToFloat(readU16(row + std::size_t(k0 + k) * 2));
        return;
    }
    // Quantised rows are decoded a whole block at a time. k0 must therefore be a multiple of 32,
    // and out needs room for count rounded up to 32.
    const std::size_t blockBytes = weightBlockBytes(type);
    for (int k = 0; k < count; k += 32)
        blockToFloat(type, row + std::size_t((k0 + k) / 32) * blockBytes, out + k);
}

} // namespace speech
