#pragma once

#include <cstddef>

namespace speech::fuzz {

// The most heap bytes live at once since the last reset, counted by this test program's
// replacement of operator new and delete.
void resetHeapPeak();
std::size_t heapPeakSinceReset();

} // namespace speech::fuzz
