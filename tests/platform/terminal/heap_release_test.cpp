#include "platform/terminal/heap_release.h"

#include <gtest/gtest.h>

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
  platform::ReleaseFreeHeap(0);  // what gtest itself left free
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
  EXPECT_LE(HeapRssKb(), before - 256);
  EXPECT_FALSE(platform::ReleaseFreeHeap());
  std::free(above);
}

}  // namespace
