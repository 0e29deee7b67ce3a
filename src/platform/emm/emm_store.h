// Inside the driver: the handle directory and its files. Handle N keeps its
// pages in "N.pages" (N x 16 KiB), its name in "N.name" (8 bytes) and, while
// its owner holds it, "N.held" (the pages file's inode number; 0 once freed);
// "spare.0" to "spare.3" are emptied pages files of freed handles, kept for
// the next allocation; "lock" serialises allocation, freeing and naming
// between processes.
#pragma once
#include <sys/stat.h>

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
std::string HeldFile(uint16_t handle);

// Pages of an existing handle; -1 when the handle does not exist.
int HandlePageCount(uint16_t handle);
// The pages file open read/write (close-on-exec; it stays open for the next
// use, so the caller does not close it), its page count in *pages; -1 when
// there is none.
int PagesFd(uint16_t handle, int* pages = nullptr);

// Forget the physical pages that show `handle` (it is being freed).
void UnmapHandle(uint16_t handle);

// Handles this process allocated hold a lock on their pages file for as
// long as the process lives (or until freed), so that a handle whose owner
// has died can be told from a live one; a process id stored instead could
// be reused. Under the allocation lock.
void Hold(uint16_t handle, int pages_fd);
// The handle is ours and `st` (its pages file as found now) is not the file
// we hold: it was removed, and the number may have gone to someone else.
bool LostByUs(uint16_t handle, const struct stat& st);
bool HeldByUs(uint16_t handle);
// Drop our hold (the handle is being freed, or has been lost).
void Release(uint16_t handle);

}  // namespace platform::emm
