// Inside the driver: the handle directory and its files. Handle N keeps its
// pages in "N.pages" (N x 16 KiB) and its name in "N.name" (8 bytes); "lock"
// serialises allocation, freeing and naming between processes.
#pragma once
#include <cstdint>
#include <string>

namespace platform::emm {

constexpr uint16_t kFirstHandle = 1;   // 0 belongs to the operating system
constexpr uint16_t kLastHandle = 254;  // as many as a LIM driver offers
constexpr uint16_t kDefaultTotalPages = 2048;  // 32 MiB

// Descriptor of the handle directory (kept open), or -1 without a driver.
int DirFd();

// Holds the allocation lock while it lives.
class StoreLock {
 public:
  StoreLock();
  ~StoreLock();
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

std::string PagesFile(uint16_t handle);
std::string NameFile(uint16_t handle);

// Pages of an existing handle; -1 when the handle does not exist.
int HandlePageCount(uint16_t handle);
// Open the pages file read/write (close-on-exec), its page count in *pages;
// -1 when there is none.
int OpenPages(uint16_t handle, int* pages = nullptr);

// Forget the physical pages that show `handle` (it is being freed).
void UnmapHandle(uint16_t handle);

}  // namespace platform::emm
