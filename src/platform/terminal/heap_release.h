// Free pages of the heap back to the host while the program waits for a key.
// The C library keeps what was freed resident (only the top of the heap goes
// back by itself): after a start the tree scan's and the listings' freed
// memory would stay in every session until it ends.
#pragma once
#include <cstddef>

namespace platform {

// Hands the heap's free whole pages back when at least `min_new_free` bytes
// more lie free than after the last time; true when it did.
bool ReleaseFreeHeap(size_t min_new_free = 64 * 1024);

}  // namespace platform
