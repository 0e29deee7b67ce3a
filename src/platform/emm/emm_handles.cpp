// 43h, 45h, 4Ch, 5301h, 5401h and the page budget: the handle directory is
// the driver's memory, so every process sees the same handles.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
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
// never vouches for a later file under the same number. A mark file stays
// when its handle is freed (cleared, see ClearMark) and is written over by
// the next handle of that number, so that no file is made for it each time.
void WriteMark(uint16_t handle, uint64_t ino) {
  int fd = openat(DirFd(), emm::HeldFile(handle).c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return;
  bool ok = pwrite(fd, &ino, sizeof ino, 0) == ssize_t(sizeof ino);
  close(fd);
  if (!ok) unlinkat(DirFd(), emm::HeldFile(handle).c_str(), 0);
}

void MarkHeld(uint16_t handle, int pages_fd) {
  struct stat st;
  if (fstat(pages_fd, &st) == 0) WriteMark(handle, uint64_t(st.st_ino));
}

// No file has inode number 0, so a cleared mark vouches for nothing.
void ClearMark(uint16_t handle) { WriteMark(handle, 0); }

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

// A freed handle's pages file waits, emptied, in one of a few spare slots
// for the next allocation, which takes it under its own number: making and
// removing a file at every start and quit of the launcher costs the file
// system an inode each time (on a disk, freeing it is the dearest part of a
// quit). A spare is no handle to any driver: its name is not "N.pages".
constexpr int kSpareSlots = 4;
constexpr char kSparePrefix[] = "spare.";

std::string SpareFile(int slot) { return kSparePrefix + std::to_string(slot); }

// What one listing of the directory found.
struct Listing {
  std::vector<uint16_t> handles;  // lowest first
  std::vector<int> spares;        // slots that hold a file
  bool Taken(uint16_t h) const { return std::binary_search(handles.begin(), handles.end(), h); }
};

Listing ListDirectory() {
  Listing found;
  int fd = dup(DirFd());
  if (fd < 0) return found;
  DIR* dir = fdopendir(fd);
  if (!dir) {
    close(fd);
    return found;
  }
  rewinddir(dir);
  const size_t prefix = sizeof kSparePrefix - 1;
  while (dirent* e = readdir(dir)) {
    char* end = nullptr;
    if (std::strncmp(e->d_name, kSparePrefix, prefix) == 0) {
      long slot = std::strtol(e->d_name + prefix, &end, 10);
      if (end != e->d_name + prefix && *end == 0 && slot >= 0 && slot < kSpareSlots) found.spares.push_back(int(slot));
      continue;
    }
    long h = std::strtol(e->d_name, &end, 10);
    if (end != e->d_name && std::strcmp(end, ".pages") == 0 && h >= kFirstHandle && h <= kLastHandle)
      found.handles.push_back(uint16_t(h));
  }
  closedir(dir);
  std::sort(found.handles.begin(), found.handles.end());
  return found;
}

std::vector<uint16_t> ListHandles() { return ListDirectory().handles; }

// Pages held by all handles together (under the lock): the sizes of their
// files, whoever holds them.
uint32_t PagesInUse(const Listing& listing) {
  uint32_t total = 0;
  struct stat st;
  for (uint16_t h : listing.handles)
    if (fstatat(DirFd(), emm::PagesFile(h).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
        st.st_size % kEmsPageSize == 0)
      total += uint32_t(st.st_size / kEmsPageSize);
  return total;
}

// A spare fit to become pages: the regular file looked at, ours, with no
// other name (a link into another file of ours is never emptied), emptied.
bool FitSpare(int fd, const struct stat& seen) {
  struct stat st;
  if (fstat(fd, &st) != 0 || st.st_dev != seen.st_dev || st.st_ino != seen.st_ino || !S_ISREG(st.st_mode) ||
      st.st_uid != geteuid() || st.st_nlink != 1)
    return false;
  return st.st_size == 0 || ftruncate(fd, 0) == 0;
}

// A spare moved to `handle`'s pages file and opened, empty; -1 when none is
// there (or the file system cannot rename without replacing). What is found
// unfit under a spare's name is removed (only the name: a link is never
// followed, nothing but a regular file is opened) and the next slot tried.
int TakeSpare(uint16_t handle, const std::vector<int>& slots) {
  const std::string pages = emm::PagesFile(handle);
  for (int slot : slots) {
    const std::string spare = SpareFile(slot);
    struct stat seen;
    if (fstatat(DirFd(), spare.c_str(), &seen, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(seen.st_mode)) {
      unlinkat(DirFd(), spare.c_str(), S_ISDIR(seen.st_mode) ? AT_REMOVEDIR : 0);
      continue;
    }
    if (renameat2(DirFd(), spare.c_str(), DirFd(), pages.c_str(), RENAME_NOREPLACE) != 0) {
      if (errno == ENOENT) continue;
      return -1;
    }
    int fd = openat(DirFd(), pages.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0 && FitSpare(fd, seen)) return fd;
    if (fd >= 0) close(fd);
    if (unlinkat(DirFd(), pages.c_str(), 0) != 0) unlinkat(DirFd(), pages.c_str(), AT_REMOVEDIR);
  }
  return -1;
}

// Frees our own handle (under the lock): its pages file goes emptied to a
// spare slot, or is removed when every slot is taken.
bool RetireHandle(uint16_t handle) {
  emm::UnmapHandle(handle);
  unlinkat(DirFd(), emm::NameFile(handle).c_str(), 0);
  const int fd = emm::PagesFd(handle);
  const std::string pages = emm::PagesFile(handle);
  for (int slot = 0; fd >= 0 && slot < kSpareSlots; ++slot) {
    if (renameat2(DirFd(), pages.c_str(), DirFd(), SpareFile(slot).c_str(), RENAME_NOREPLACE) == 0) {
      // Emptied after the move: the handle is gone at once, and a spare
      // left with pages is emptied when it is taken.
      if (ftruncate(fd, 0) != 0) unlinkat(DirFd(), SpareFile(slot).c_str(), 0);
      ClearMark(handle);
      return true;
    }
    if (errno != EEXIST) break;
  }
  return RemoveHandle(handle);
}

// 43h under the lock, from one listing.
uint8_t AllocateListed(uint16_t pages, const Listing& listing, uint16_t* handle) {
  if (PagesInUse(listing) + pages > EmmTotalPages()) return kEmsErrNoPages;
  for (uint16_t h = kFirstHandle; h <= kLastHandle; ++h) {
    if (listing.Taken(h)) continue;
    int fd = TakeSpare(h, listing.spares);
    if (fd < 0) fd = openat(DirFd(), emm::PagesFile(h).c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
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

// EmmFreeAbandoned under the lock; the handles it freed leave `listing`.
int FreeAbandonedListed(Listing* listing) {
  int freed = 0;
  uint8_t name[8];
  std::vector<uint16_t> kept;
  for (uint16_t h : listing->handles) {
    bool removed = false;
    if (!emm::HeldByUs(h)) {
      ReadName(h, name);
      int fd = IsNullName(name) ? openat(DirFd(), emm::PagesFile(h).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC) : -1;
      // A held handle whose lock is free: the process that allocated it has ended.
      if (fd >= 0 && MarkedHeld(h, fd) && flock(fd, LOCK_EX | LOCK_NB) == 0) removed = RemoveHandle(h);
      if (fd >= 0) close(fd);
    }
    if (removed) ++freed;
    else kept.push_back(h);
  }
  listing->handles = kept;
  return freed;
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
  uint32_t used = PagesInUse(ListDirectory());
  uint16_t total = EmmTotalPages();
  *pages = used >= total ? 0 : uint16_t(total - used);
  return kEmsOk;
}

uint8_t EmmAllocate(uint16_t pages, uint16_t* handle) {
  if (pages == 0) return kEmsErrZeroPages;
  emm::StoreLock lock;
  if (!lock.held()) return kEmsErrSoftware;
  return AllocateListed(pages, ListDirectory(), handle);
}

uint8_t EmmAllocateReclaiming(uint16_t pages, uint16_t* handle) {
  if (pages == 0) return kEmsErrZeroPages;
  emm::StoreLock lock;
  if (!lock.held()) return kEmsErrSoftware;
  Listing listing = ListDirectory();
  FreeAbandonedListed(&listing);
  return AllocateListed(pages, listing, handle);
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
  bool removed = RetireHandle(handle);
  emm::Release(handle);
  return removed ? kEmsOk : kEmsErrSoftware;
}

int EmmFreeAbandoned() {
  emm::StoreLock lock;
  if (!lock.held()) return 0;
  Listing listing = ListDirectory();
  return FreeAbandonedListed(&listing);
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
