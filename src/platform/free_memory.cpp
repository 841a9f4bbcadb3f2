/*
 * Wraps glibc's malloc_trim and mallopt to hand freed pages back and to cap the allocation arenas
 * at two.
 */
#include "platform/free_memory.h"

#include <cstdlib>

#include <malloc.h>

namespace platform {

void returnFreeMemory()
{
    malloc_trim(0);
}

void limitAllocatorArenas()
{
    // Either variable means the user chose their own arena setting, which is left to stand.
    if (std::getenv("MALLOC_ARENA_MAX") || std::getenv("GLIBC_TUNABLES"))
        return;
    mallopt(M_ARENA_MAX, 2);
}

} // namespace platform
