/*
 * Widens tensor data stored as f32, f16 or one of the 32-value block types into floats. Every
 * field is read through bytes, with memcpy or explicit little-endian assembly, so no alignment or
 * host byte order is assumed. Each block starts with its binary16 scale d; nibbles unpacks the
 * 4-bit values and, for the q5 types, ORs in the fifth bit from qh.
 */
#include "speech/dequantize.h"

#include "speech/half.h"

#include <cstring>

namespace speech {
namespace {

float halfAt(const std::byte *p)
{
    std::uint16_t h;
    std::memcpy(&h, p, sizeof h);
    return halfToFloat(h);
}

std::uint32_t u32At(const std::byte *p)
{
    const auto *b = reinterpret_cast<const unsigned char *>(p);
    // Assembled as little-endian, like the file format, whatever the host's order.
    return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16
        | std::uint32_t(b[3]) << 24;
}

// Low and high nibbles of qs, plus the fifth bits from qh when the type has them.
void nibbles(const std::byte *qs, std::uint32_t qh, bool fiveBits, int out[32])
{
    const auto *b = reinterpret_cast<const unsigned char *>(qs);
    for (int j = 0; j < 16; ++j) {
        out[j] = b[j] & 0x0f;
        out[j + 16] = b[j] >> 4;
        if (fiveBits) {
            // Bit j of qh becomes bit 4 of value j: a nibble of 3 with its bit set gives 19.
            out[j] |= int((qh >> j) & 1u) << 4;
            out[j + 16] |= int((qh >> (j + 16)) & 1u) << 4;
        }
    }
}

} // namespace

void dequantize(TensorType type, const std::byte *src, float *dst, std::int64_t count)
{
    switch (type) {
    case TensorType::F32:
        std::memcpy(dst, src, std::size_t(count) * sizeof(float));
        return;
    case TensorType::F16:
        for (std::int64_t i = 0; i < count; ++i)
            dst[i] = halfAt(src + 2 * i);
        return;
    default:
        break;
    }
    const std::int64_t stride = blockBytes(type);
    int q[32];
    // Blocks are whole: values past the last full block of 32 are not written.
    for (std::int64_t block = 0; block < count / 32; ++block, src += stride, dst += 32) {
        const float d = halfAt(src);
        switch (type) {
        case TensorType::Q8_0: {
            const auto *values = reinterpret_cast<const signed char *>(src + 2);
            for (int j = 0; j < 32; ++j)
                dst[j] = d * float(values[j]);
            break;
        }
        case TensorType::Q4_0:
            nibbles(src + 2, 0, false, q);
            for (int j = 0; j < 32; ++j)
                dst[j] = d * float(q[j] - 8);
            break;
        case TensorType::Q4_1: {
            const float m = halfAt(src + 2);
            nibbles(src + 4, 0, false, q);
            for (int j = 0; j < 32; ++j)
                dst[j] = d * float(q[j]) + m;
            break;
        }
        case TensorType::Q5_0:
            // q5_0 keeps qh at bytes 2 to 5 and qs from byte 6; values 0 … 31 are centred on 16.
            nibbles(src + 6, u32At(src + 2), true, q);
            for (int j = 0; j < 32; ++j)
                dst[j] = d * float(q[j] - 16);
            break;
        case TensorType::Q5_1: {
            const float m = halfAt(src + 2);
            // q5_1 holds d at bytes 0 to 1, m at 2 to 3, qh at 4 to 7 and qs from byte 8.
            nibbles(src + 8, u32At(src + 4), true, q);
            for (int j = 0; j < 32; ++j)
                dst[j] = d * float(q[j]) + m;
            break;
        }
        // Handled before the loop; listed so that the switch covers every type.
        case TensorType::F32:
        case TensorType::F16:
            break;
        }
    }
}

} // namespace speech
