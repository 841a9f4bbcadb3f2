/*
 * Gets anonymous memory from mmap, one huge page more than asked, hands out a pointer rounded up
 * to a 2 MiB boundary inside it, and unmaps the whole mapping when the last owner lets go.
 */
#include "speech/page_block.h"

#include <cstdint>
#include <sys/mman.h>

namespace speech {

std::shared_ptr<std::byte> hugePageBlock(std::size_t bytes)
{
    constexpr std::size_t hugePage = std::size_t(2) << 20;
    if (bytes == 0)
        bytes = 64;
    // Over-ask by one huge page so the block can start on a huge-page boundary.
    const std::size_t mapped = bytes + hugePage;
    void *p = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return nullptr;
    const auto address = reinterpret_cast<std::uintptr_t>(p);
    // Rounds up to the next multiple: a mapping at 3 MiB puts the block at 4 MiB, less than one
    // huge page in, so `bytes` still fit in `mapped`.
    const std::uintptr_t start = (address + hugePage - 1) / hugePage * hugePage;
    auto *block = static_cast<std::byte *>(p) + (start - address);
#ifdef MADV_HUGEPAGE
    ::madvise(block, bytes, MADV_HUGEPAGE);
#endif
    // The deleter ignores the pointer it is given and unmaps from `p`, because `block` may sit
    // past the mapping's start.
    return std::shared_ptr<std::byte>(block, [p, mapped](std::byte *) { ::munmap(p, mapped); });
}

} // namespace speech
