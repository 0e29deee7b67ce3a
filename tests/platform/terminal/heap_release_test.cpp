#include "platform/terminal/heap_release.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Resident kB of the process's heap mapping.
long HeapRssKb() {
  std::ifstream smaps("/proc/self/smaps");
  bool in_heap = false;
  for (std::string line; std::getline(smaps, line);) {
    if (line.find(" [heap]") != std::string::npos) in_heap = true;
    else if (in_heap && line.rfind("Rss:", 0) == 0) return std::atol(line.c_str() + 4);
  }
  return -1;
}

// Memory freed in the middle of the heap (a block still in use above it)
// stays resident until it is handed back; once back, a wait that follows
// finds nothing new to hand back and leaves the heap alone.
TEST(ReleaseFreeHeap, FreedPagesInTheMiddleGoBackOnce) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator does not use the C library's heap";
#endif
  platform::ReleaseFreeHeap(0);  // what gtest and the tests before left free
  // Where earlier tests left holes the blocks may end up on top of the heap
  // instead; free() must not hand those back on its own.
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  std::vector<char*> blocks;
  for (int i = 0; i < 96; ++i) {
    blocks.push_back(static_cast<char*>(std::malloc(4000)));
    std::memset(blocks.back(), 1, 4000);
  }
  char* above = static_cast<char*>(std::malloc(64));
  std::memset(above, 1, 64);
  for (char* b : blocks) std::free(b);
  const long before = HeapRssKb();
  ASSERT_GT(before, 0);
  EXPECT_TRUE(platform::ReleaseFreeHeap());
  // (Before the heap is read again: reading it takes memory of its own.)
  EXPECT_FALSE(platform::ReleaseFreeHeap());
  EXPECT_LE(HeapRssKb(), before - 256);
  std::free(above);
  mallopt(M_TRIM_THRESHOLD, 128 << 10);  // the C library's default
}

// The heap is looked at once a pause has followed the last key, never at
// the wait right after a key: that wait ends with the pause instead.
TEST(HeapAtWaits, LooksAtTheHeapOnceAPauseHasFollowedAKey) {
  struct Step {
    uint32_t keys;
    int64_t now_ms;
    int timeout_ms;
    int want_timeout_ms;
    bool want_released;
  };
  const Step steps[] = {
      {0, 1000, 60000, 60000, false},  // nothing read since the start's release
      {1, 1010, 60000, 100, false},    // a key: the wait ends with the pause
      {1, 1050, 60000, 60, false},
      {2, 1060, 30, 30, false},        // a wait shorter than the pause, as it is
      {2, 1160, 60000, 60000, true},   // the pause is over
      {2, 1200, 60000, 60000, false},  // and it was looked at once
      {3, 1300, 0, 0, false},          // a look that does not wait never walks it
      {3, 1350, 60000, 50, false},     // the pause counts from the key's first sight
      {3, 1400, 60000, 60000, true},
  };
  platform::HeapAtWaits heap;
  heap.ReleaseNow(0);
  for (const Step& s : steps) {
    const platform::HeapAtWaits::Wait w = heap.Begin(s.keys, s.now_ms, s.timeout_ms);
    EXPECT_EQ(w.timeout_ms, s.want_timeout_ms) << "at " << s.now_ms;
    EXPECT_EQ(w.released, s.want_released) << "at " << s.now_ms;
  }
}

}  // namespace
