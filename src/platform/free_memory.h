#pragma once

namespace platform {

// Hands the allocator's free pages back to the system. The C library keeps the memory of
// freed blocks for later use; after a large release (a closed window's buffers and scene)
// this is what makes the resident memory go down. Takes a few milliseconds.
void returnFreeMemory();

} // namespace platform
