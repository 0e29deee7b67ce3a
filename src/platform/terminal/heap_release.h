// Free pages of the heap back to the host while the program waits for a key.
// The C library keeps what was freed resident (only the top of the heap goes
// back by itself): after a start the tree scan's and the listings' freed
// memory would stay in every session until it ends.
#pragma once
#include <cstddef>
#include <cstdint>

namespace platform {

// Hands the heap's free whole pages back when at least `min_new_free` bytes
// more lie free than after the last time; true when it did.
bool ReleaseFreeHeap(size_t min_new_free = 64 * 1024);

// How long after a key the heap is looked at again: a look walks the
// allocator's lists of free blocks (about a tenth of a millisecond once
// listings are in), too much to pay between a key and the terminal
// showing its answer, nothing once the user has paused.
constexpr int kHeapPauseMs = 100;

// The heap's part in the waits for keys.
class HeapAtWaits {
 public:
  struct Wait {
    int timeout_ms;  // the wait, cut short to end with the pause
    bool released;   // the heap was looked at (and what was free went back)
  };
  // A wait of `timeout_ms` begins at `now_ms`, `keys_taken` keys having been
  // read so far: the heap is looked at once a pause has followed the last of
  // them, and a wait that would pass that moment ends there.
  Wait Begin(uint32_t keys_taken, int64_t now_ms, int timeout_ms);
  // Looked at now (the first wait, after the start), whatever the keys.
  void ReleaseNow(uint32_t keys_taken);

 private:
  uint32_t keys_ = 0;
  int64_t key_seen_ms_ = 0;
  bool due_ = false;
};

}  // namespace platform
