#pragma once

#include <cstddef>
#include <span>
#include <string>

namespace speech::fuzz {

// Loads `bytes` as a model file and, when it loads, reads every byte of every tensor and checks
// that each holds what its shape and type say. Returns an empty text when all is well, else
// what was wrong. A loader fault (out-of-bounds read, overflow) shows up under the sanitizers.
std::string checkLoad(std::span<const std::byte> bytes);

} // namespace speech::fuzz
