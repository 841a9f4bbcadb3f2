/*
 * Damages model bytes for the fuzz tests and builds the seeds they start from. Mutator keeps one
 * 64-bit state stepped by next(), so the same seed gives the same edits in the same order; each
 * mutate call applies a few edits picked from eight kinds. seedModels gives seven small synthetic
 * models covering three vocabulary kinds and four tensor types.
 */
#include "fuzz/mutations.h"

#include "synthetic/synthetic_model.h"

#include <cstring>
#include <limits>

namespace speech::fuzz {

std::uint64_t Mutator::next()
{
    // The state steps by a fixed odd constant and each output mixes it with shifts and multiplies,
    // so nearby states give widely different values.
    state_ += 0x9e3779b97f4a7c15ull;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

void Mutator::mutate(std::vector<std::byte> &b)
{
    static const std::int32_t interesting[] = {0, -1, 1, 2, 3, 4, 5, 31, 32, 33, 255, 256, 448, 1500, 1 << 16,
        1 << 20, 1 << 30, std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min()};
    const int count = 1 + int(below(4));
    for (int i = 0; i < count; ++i) {
        switch (below(8)) {
        case 0: // flip a bit
            if (!b.empty())
                b[below(b.size())] ^= std::byte(1u << below(8));
            break;
        case 1: // overwrite a byte
            if (!b.empty())
                b[below(b.size())] = std::byte(next() & 0xffu);
            break;
        case 2: // overwrite a 32-bit field; the header and record fields are 4-byte values
        case 3: {
            if (b.size() < 4)
                break;
            // Favour the front of the file, where header, filters, vocabulary and first records are.
            const std::size_t span = below(4) == 0 ? b.size() - 3 : std::min<std::size_t>(b.size() - 3, 4096);
            const std::size_t at = below(span);
            std::int32_t value = interesting[below(std::size(interesting))];
            // Sometimes the field's own value is moved by one up or down instead, which carries a
            // stored count or length across its limit by one.
            if (below(3) == 0) {
                std::memcpy(&value, b.data() + at, 4);
                value += below(2) ? 1 : -1;
            }
            std::memcpy(b.data() + at, &value, 4);
            break;
        }
        case 4: // cut
            // Any length from 0 to the full size, so later edits can meet an empty vector, which
            // their own checks handle.
            b.resize(below(b.size() + 1));
            break;
        case 5: { // insert random bytes
            const std::size_t at = below(b.size() + 1), n = 1 + below(64);
            std::vector<std::byte> chunk(n);
            for (std::byte &c : chunk)
                c = std::byte(next() & 0xffu);
            b.insert(b.begin() + std::ptrdiff_t(at), chunk.begin(), chunk.end());
            break;
        }
        case 6: { // repeat a stretch
            if (b.empty())
                break;
            // n is at most what remains after from and at most 512, so the copied stretch stays
            // within the bytes.
            const std::size_t from = below(b.size()),
                              n = 1 + below(std::min<std::size_t>(b.size() - from, 512));
            const std::vector<std::byte> chunk(
                b.begin() + std::ptrdiff_t(from), b.begin() + std::ptrdiff_t(from + n));
            const std::size_t at = below(b.size() + 1);
            b.insert(b.begin() + std::ptrdiff_t(at), chunk.begin(), chunk.end());
            break;
        }
        case 7: { // remove a stretch
            if (b.empty())
                break;
            const std::size_t from = below(b.size()),
                              n = 1 + below(std::min<std::size_t>(b.size() - from, 512));
            b.erase(b.begin() + std::ptrdiff_t(from), b.begin() + std::ptrdiff_t(from + n));
            break;
        }
        }
    }
}

std::vector<std::vector<std::byte>> seedModels()
{
    std::vector<std::vector<std::byte>> seeds;
    synthetic::ModelRecipe recipe;
    recipe.nState = 8;
    recipe.nHead = 2;
    recipe.nAudioCtx = 4;
    recipe.nTextCtx = 3;
    recipe.nMels = 2;
    recipe.words = {"es", " l", " le"};
    for (const synthetic::VocabularyKind kind : {synthetic::VocabularyKind::Multilingual,
             synthetic::VocabularyKind::English, synthetic::VocabularyKind::LargeV3}) {
        recipe.vocabulary = kind;
        seeds.push_back(synthetic::modelBytes(recipe));
    }
    // The loop left LargeV3 in place; the tensor-type seeds go back to Multilingual with a wider
    // state of 32.
    recipe.vocabulary = synthetic::VocabularyKind::Multilingual;
    recipe.nState = 32;
    for (const TensorType type : {TensorType::F32, TensorType::Q8_0, TensorType::Q5_1, TensorType::Q4_0}) {
        recipe.matrixType = type;
        seeds.push_back(synthetic::modelBytes(recipe));
    }
    return seeds;
}

} // namespace speech::fuzz
