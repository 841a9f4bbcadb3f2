#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace speech::fuzz {

// Deterministic damage for model files: bit flips, overwritten bytes and 32-bit fields (with
// the values that break size arithmetic: 0, -1, 2^31-1, 2^30…), cuts, inserted, repeated and
// removed stretches. The same seed gives the same damage.
class Mutator {
public:
    explicit Mutator(std::uint64_t seed)
        : state_(seed)
    {
    }

    // Applies one to four damages to `bytes`.
    void mutate(std::vector<std::byte> &bytes);

private:
    std::uint64_t next();
    std::size_t below(std::size_t n) { return n == 0 ? 0 : std::size_t(next() % n); }

    std::uint64_t state_;
};

// Seed model files: small synthetic models of every vocabulary layout and several types.
std::vector<std::vector<std::byte>> seedModels();

} // namespace speech::fuzz
