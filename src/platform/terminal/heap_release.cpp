#include "platform/terminal/heap_release.h"

#include <malloc.h>

namespace platform {

bool ReleaseFreeHeap(size_t min_new_free) {
  static size_t free_after_last = 0;
  const size_t free_now = mallinfo2().fordblks;
  // Free chunks stay free (and counted) once their pages are back: only what
  // has come free since is worth the walk.
  if (free_now < free_after_last + min_new_free) {
    if (free_now < free_after_last) free_after_last = free_now;
    return false;
  }
  malloc_trim(0);
  free_after_last = mallinfo2().fordblks;
  return true;
}

HeapAtWaits::Wait HeapAtWaits::Begin(uint32_t keys_taken, int64_t now_ms, int timeout_ms) {
  if (keys_taken != keys_) {
    keys_ = keys_taken;
    key_seen_ms_ = now_ms;
    due_ = true;
  }
  if (!due_ || timeout_ms <= 0) return {timeout_ms, false};
  const int64_t left = key_seen_ms_ + kHeapPauseMs - now_ms;
  if (left > 0) return {timeout_ms > left ? int(left) : timeout_ms, false};
  ReleaseFreeHeap();
  due_ = false;
  return {timeout_ms, true};
}

void HeapAtWaits::ReleaseNow(uint32_t keys_taken) {
  ReleaseFreeHeap();
  keys_ = keys_taken;
  due_ = false;
}

}  // namespace platform
