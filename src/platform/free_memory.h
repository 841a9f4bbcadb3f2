#pragma once

namespace platform {

// Hands the allocator's free pages back to the system. The C library keeps the memory of
// freed blocks for later use; after a large release (a closed window's buffers and scene)
// this is what makes the resident memory go down. Takes a few milliseconds.
void returnFreeMemory();

// Keeps the C library to two allocation arenas for the whole process, unless the user chose
// otherwise (MALLOC_ARENA_MAX, GLIBC_TUNABLES). By default each thread that allocates gets an
// arena of its own (the sound server's, the capture's, the file maker's, the network's…),
// and each keeps part of what it once held: 1 to 2 MB of a resting Parlio after
// dictations. Parlio's threads allocate little at a time, so sharing costs nothing
// noticeable. Call before any thread starts.
void limitAllocatorArenas();

} // namespace platform
