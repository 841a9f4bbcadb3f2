#pragma once

#include <cstddef>
#include <memory>

namespace speech {

// A block of `bytes` straight from the kernel, starting on a 2 MB boundary and asking for huge
// pages: filling fresh memory is dominated by page faults, and a 2 MB page takes one fault
// instead of 512. Its pages are zero until written. Nothing when memory is short.
std::shared_ptr<std::byte> hugePageBlock(std::size_t bytes);

} // namespace speech
