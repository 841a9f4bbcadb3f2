/*
 * Translates ggml type codes to the engine's types and back to names, and gives the block geometry
 * that storedBytes multiplies out.
 */
#include "speech/tensor_type.h"

namespace speech {

// Codes 4 and 5, negative codes and any code above 8 have no case and give nothing.
std::optional<TensorType> tensorTypeFromCode(std::int32_t code)
{
    switch (code) {
    case 0:
        return TensorType::F32;
    case 1:
        return TensorType::F16;
    case 2:
        return TensorType::Q4_0;
    case 3:
        return TensorType::Q4_1;
    case 6:
        return TensorType::Q5_0;
    case 7:
        return TensorType::Q5_1;
    case 8:
        return TensorType::Q8_0;
    default:
        return std::nullopt;
    }
}

std::string_view tensorTypeName(TensorType type)
{
    switch (type) {
    case TensorType::F32:
        return "f32";
    case TensorType::F16:
        return "f16";
    case TensorType::Q4_0:
        return "q4_0";
    case TensorType::Q4_1:
        return "q4_1";
    case TensorType::Q5_0:
        return "q5_0";
    case TensorType::Q5_1:
        return "q5_1";
    case TensorType::Q8_0:
        return "q8_0";
    }
    // Only for a value outside the enumerators.
    return "?";
}

bool isQuantized(TensorType type)
{
    return type != TensorType::F32 && type != TensorType::F16;
}

std::int64_t blockValues(TensorType type)
{
    // With blockBytes this sizes rows: 64 values take 64 / 32 × 18 = 36 bytes as q4_0 and 64 / 1 ×
    // 2 = 128 bytes as f16.
    return isQuantized(type) ? 32 : 1;
}

std::int64_t blockBytes(TensorType type)
{
    switch (type) {
    case TensorType::F32:
        return 4;
    case TensorType::F16:
        return 2;
    case TensorType::Q4_0:
        return 18;
    case TensorType::Q4_1:
        return 20;
    case TensorType::Q5_0:
        return 22;
    case TensorType::Q5_1:
        return 24;
    case TensorType::Q8_0:
        return 34;
    }
    return 1;
}

} // namespace speech
