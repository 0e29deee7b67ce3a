// 43h, 45h, 4Ch, 5301h, 5401h and the page budget: the handle directory is
// the driver's memory, so every process sees the same handles.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/emm/emm.h"
#include "platform/emm/emm_store.h"

namespace platform {
namespace {

using emm::DirFd;
using emm::kFirstHandle;
using emm::kLastHandle;

bool IsNullName(const uint8_t name[8]) {
  for (int i = 0; i < 8; ++i)
    if (name[i]) return false;
  return true;
}

// The stored name of a handle; all zeros when it has none.
void ReadName(uint16_t handle, uint8_t name[8]) {
  std::memset(name, 0, 8);
  int fd = openat(DirFd(), emm::NameFile(handle).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  if (read(fd, name, 8) != 8) std::memset(name, 0, 8);
  close(fd);
}

// Marks a handle as held by a driver that locks its pages file for as long as
// its owner lives: the lock of a handle without the mark (one made by an
// earlier driver that takes no lock, still in use by a session of it) says
// nothing about its owner. The mark names the pages file, so a stale one
// never vouches for a later file under the same number.
void MarkHeld(uint16_t handle, int pages_fd) {
  struct stat st;
  if (fstat(pages_fd, &st) != 0) return;
  uint64_t ino = uint64_t(st.st_ino);
  int fd = openat(DirFd(), emm::HeldFile(handle).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return;
  bool ok = write(fd, &ino, sizeof ino) == ssize_t(sizeof ino);
  close(fd);
  if (!ok) unlinkat(DirFd(), emm::HeldFile(handle).c_str(), 0);
}

bool MarkedHeld(uint16_t handle, int pages_fd) {
  struct stat st;
  if (fstat(pages_fd, &st) != 0) return false;
  int fd = openat(DirFd(), emm::HeldFile(handle).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  uint64_t ino = 0;
  bool ok = read(fd, &ino, sizeof ino) == ssize_t(sizeof ino);
  close(fd);
  return ok && ino == uint64_t(st.st_ino);
}

// Removes the files of a handle, its pages last (under the lock).
bool RemoveHandle(uint16_t handle) {
  emm::UnmapHandle(handle);
  unlinkat(DirFd(), emm::NameFile(handle).c_str(), 0);
  unlinkat(DirFd(), emm::HeldFile(handle).c_str(), 0);
  return unlinkat(DirFd(), emm::PagesFile(handle).c_str(), 0) == 0;
}

// The handles that exist, lowest first, from one listing of the directory.
std::vector<uint16_t> ListHandles() {
  std::vector<uint16_t> handles;
  int fd = dup(DirFd());
  if (fd < 0) return handles;
  DIR* dir = fdopendir(fd);
  if (!dir) {
    close(fd);
    return handles;
  }
  rewinddir(dir);
  while (dirent* e = readdir(dir)) {
    char* end = nullptr;
    long h = std::strtol(e->d_name, &end, 10);
    if (end != e->d_name && std::strcmp(end, ".pages") == 0 && h >= kFirstHandle && h <= kLastHandle)
      handles.push_back(uint16_t(h));
  }
  closedir(dir);
  std::sort(handles.begin(), handles.end());
  return handles;
}

// Pages held by all handles together (under the lock).
uint32_t PagesInUse() {
  uint32_t total = 0;
  for (uint16_t h : ListHandles()) {
    int pages = emm::HandlePageCount(h);
    if (pages > 0) total += uint32_t(pages);
  }
  return total;
}

}  // namespace

bool EmmPresent() { return DirFd() >= 0; }

uint16_t EmmTotalPages() {
  uint16_t total = emm::kDefaultTotalPages;
  if (const char* v = std::getenv("ZOL_EMM_PAGES")) {
    char* end = nullptr;
    long n = std::strtol(v, &end, 10);
    if (end != v && *end == 0 && n >= 0 && n < total) total = uint16_t(n);
  }
  return total;
}

uint8_t EmmFreePages(uint16_t* pages) {
  emm::StoreLock lock;
  if (!lock.held()) return kEmsErrSoftware;
  uint32_t used = PagesInUse();
  uint16_t total = EmmTotalPages();
  *pages = used >= total ? 0 : uint16_t(total - used);
  return kEmsOk;
}

uint8_t EmmAllocate(uint16_t pages, uint16_t* handle) {
  if (pages == 0) return kEmsErrZeroPages;
  emm::StoreLock lock;
  if (!lock.held()) return kEmsErrSoftware;
  if (PagesInUse() + pages > EmmTotalPages()) return kEmsErrNoPages;
  std::vector<uint16_t> taken = ListHandles();
  for (uint16_t h = kFirstHandle; h <= kLastHandle; ++h) {
    if (std::binary_search(taken.begin(), taken.end(), h)) continue;
    int fd = openat(DirFd(), emm::PagesFile(h).c_str(),
                    O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return kEmsErrSoftware;
    }
    if (ftruncate(fd, off_t(pages) * kEmsPageSize) != 0) {
      close(fd);
      unlinkat(DirFd(), emm::PagesFile(h).c_str(), 0);
      return kEmsErrNoPages;
    }
    emm::Hold(h, fd);
    MarkHeld(h, fd);
    close(fd);
    unlinkat(DirFd(), emm::NameFile(h).c_str(), 0);  // a stale name must not stick to a new handle
    *handle = h;
    return kEmsOk;
  }
  return kEmsErrNoHandles;
}

uint8_t EmmFree(uint16_t handle) {
  emm::StoreLock lock;
  if (!lock.held()) return kEmsErrSoftware;
  // A handle of ours whose file was removed (its number perhaps someone
  // else's now) is only forgotten, never freed under that number.
  if (emm::HandlePageCount(handle) < 0) {
    emm::Release(handle);
    return kEmsErrBadHandle;
  }
  bool removed = RemoveHandle(handle);
  emm::Release(handle);
  return removed ? kEmsOk : kEmsErrSoftware;
}

int EmmFreeAbandoned() {
  emm::StoreLock lock;
  if (!lock.held()) return 0;
  int freed = 0;
  uint8_t name[8];
  for (uint16_t h : ListHandles()) {
    if (emm::HeldByUs(h)) continue;
    ReadName(h, name);
    if (!IsNullName(name)) continue;
    int fd = openat(DirFd(), emm::PagesFile(h).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    // A held handle whose lock is free: the process that allocated it has ended.
    if (MarkedHeld(h, fd) && flock(fd, LOCK_EX | LOCK_NB) == 0 && RemoveHandle(h)) ++freed;
    close(fd);
  }
  return freed;
}

uint8_t EmmHandlePages(uint16_t handle, uint16_t* pages) {
  int n = emm::HandlePageCount(handle);
  if (n < 0) return DirFd() < 0 ? kEmsErrSoftware : kEmsErrBadHandle;
  *pages = uint16_t(n);
  return kEmsOk;
}

uint8_t EmmSetName(uint16_t handle, const uint8_t name[8]) {
  emm::StoreLock lock;
  if (!lock.held()) return kEmsErrSoftware;
  if (emm::HandlePageCount(handle) < 0) return kEmsErrBadHandle;
  if (IsNullName(name)) {  // a null name makes the handle unnamed again
    unlinkat(DirFd(), emm::NameFile(handle).c_str(), 0);
    return kEmsOk;
  }
  uint8_t other[8];
  for (uint16_t h : ListHandles()) {
    if (h == handle) continue;
    ReadName(h, other);
    if (std::memcmp(other, name, 8) == 0) return kEmsErrNameExists;
  }
  // Written beside and renamed into place, so a reader never sees half a name.
  std::string tmp = emm::NameFile(handle) + ".new";
  int fd = openat(DirFd(), tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return kEmsErrSoftware;
  bool ok = write(fd, name, 8) == 8;
  close(fd);
  if (!ok || renameat(DirFd(), tmp.c_str(), DirFd(), emm::NameFile(handle).c_str()) != 0) {
    unlinkat(DirFd(), tmp.c_str(), 0);
    return kEmsErrSoftware;
  }
  return kEmsOk;
}

uint8_t EmmFindName(const uint8_t name[8], uint16_t* handle) {
  if (IsNullName(name)) return kEmsErrNameExists;  // LIM: a null name is never searched for
  emm::StoreLock lock;
  if (!lock.held()) return kEmsErrSoftware;
  uint8_t stored[8];
  for (uint16_t h : ListHandles()) {
    ReadName(h, stored);
    if (std::memcmp(stored, name, 8) == 0) {
      *handle = h;
      return kEmsOk;
    }
  }
  return kEmsErrNameNotFound;
}

}  // namespace platform
