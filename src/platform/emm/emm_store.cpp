#include "platform/emm/emm_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/emm/emm.h"
#include "platform/emm/private_dir.h"

namespace platform::emm {
namespace {

// The directory is opened once per value of ZOL_EMM_DIR, so that tests can
// point the driver at a fresh directory between cases.
struct DirCache {
  std::mutex mutex;
  bool valid = false;
  std::string key;
  int fd = -1;
  unsigned generation = 0;  // counts the openings: what was found in an earlier one is stale
};
DirCache& Cache() {
  static DirCache cache;
  return cache;
}

int OpenDir() {
  const char* env = std::getenv("ZOL_EMM_DIR");
  if (env && *env) return std::strcmp(env, "none") == 0 ? -1 : OpenPrivateDir(env);
  std::string base = PrivateDirectory();
  if (base.empty()) return -1;
  int base_fd = OpenPrivateDir(base);
  if (base_fd < 0) return -1;
  int fd = OpenPrivateDirAt(base_fd, "emm");
  close(base_fd);
  return fd;
}

std::string CacheKey() {
  const char* env = std::getenv("ZOL_EMM_DIR");
  if (env && *env) return env;
  const char* xdg = std::getenv("XDG_RUNTIME_DIR");
  return std::string("\x01") + (xdg ? xdg : "");
}

}  // namespace

int DirFd() {
  DirCache& c = Cache();
  std::lock_guard<std::mutex> guard(c.mutex);
  std::string key = CacheKey();
  if (c.valid && c.key == key) return c.fd;
  if (c.fd >= 0) close(c.fd);
  c.fd = OpenDir();
  c.key = key;
  c.valid = true;
  ++c.generation;
  return c.fd;
}

namespace {

unsigned DirGeneration() {
  DirFd();
  DirCache& c = Cache();
  std::lock_guard<std::mutex> guard(c.mutex);
  return c.generation;
}

}  // namespace

StoreLock::StoreLock() {
  int dir = DirFd();
  if (dir < 0) return;
  int fd = openat(dir, "lock", O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return;
  while (flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) {
      close(fd);
      return;
    }
  }
  fd_ = fd;
}

StoreLock::~StoreLock() {
  if (fd_ >= 0) close(fd_);  // closing releases the lock
}

namespace {

struct Held {
  int fd = -1;
  dev_t dev = 0;  // the pages file held
  ino_t ino = 0;
  dev_t dir_dev = 0;  // the handle directory it belongs to
  ino_t dir_ino = 0;
  unsigned generation = 0;  // of the directory's opening it was made in
};
Held g_held[kLastHandle + 1];

bool SameDirectory(const Held& h) {
  if (h.generation == DirGeneration()) return true;
  struct stat st;
  return DirFd() >= 0 && fstat(DirFd(), &st) == 0 && st.st_dev == h.dir_dev && st.st_ino == h.dir_ino;
}

// Each handle's pages file stays open between maps, so that a map costs a
// look at the name (is it still that file?) instead of an open, its checks
// and a close.
struct OpenFile {
  int fd = -1;
  dev_t dev = 0;
  ino_t ino = 0;
  unsigned generation = 0;
};
OpenFile g_open[kLastHandle + 1];

void CloseOpenFile(uint16_t handle) {
  if (g_open[handle].fd >= 0) close(g_open[handle].fd);
  g_open[handle] = OpenFile{};
}

}  // namespace

void Hold(uint16_t handle, int pages_fd) {
  if (handle < kFirstHandle || handle > kLastHandle) return;
  Release(handle);
  struct stat dir;
  if (fstat(DirFd(), &dir) != 0 || flock(pages_fd, LOCK_EX | LOCK_NB) != 0) return;
  struct stat file;
  if (fstat(pages_fd, &file) != 0) return;
  int fd = fcntl(pages_fd, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return;
  g_held[handle] = Held{fd, file.st_dev, file.st_ino, dir.st_dev, dir.st_ino, DirGeneration()};
}

bool HeldByUs(uint16_t handle) {
  if (handle < kFirstHandle || handle > kLastHandle || g_held[handle].fd < 0) return false;
  if (SameDirectory(g_held[handle])) return true;
  Release(handle);  // a hold in a directory no longer in use
  return false;
}

bool LostByUs(uint16_t handle, const struct stat& st) {
  if (!HeldByUs(handle)) return false;
  return g_held[handle].dev != st.st_dev || g_held[handle].ino != st.st_ino;
}

void Release(uint16_t handle) {
  if (handle < kFirstHandle || handle > kLastHandle) return;
  CloseOpenFile(handle);
  if (g_held[handle].fd < 0) return;
  close(g_held[handle].fd);  // closing releases the lock
  g_held[handle] = Held{};
}

std::string PagesFile(uint16_t handle) { return std::to_string(handle) + ".pages"; }
std::string NameFile(uint16_t handle) { return std::to_string(handle) + ".name"; }
std::string HeldFile(uint16_t handle) { return std::to_string(handle) + ".held"; }

int PagesFd(uint16_t handle, int* pages) {
  int dir = DirFd();
  if (dir < 0 || handle < kFirstHandle || handle > kLastHandle) return -1;
  struct stat st;
  if (fstatat(dir, PagesFile(handle).c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
      st.st_size % kEmsPageSize != 0 || LostByUs(handle, st)) {
    CloseOpenFile(handle);
    return -1;
  }
  OpenFile& f = g_open[handle];
  const unsigned generation = DirGeneration();
  if (f.fd < 0 || f.dev != st.st_dev || f.ino != st.st_ino || f.generation != generation) {
    CloseOpenFile(handle);
    int fd = openat(dir, PagesFile(handle).c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    struct stat opened;
    if (fd < 0) return -1;
    // The file looked at must be the one opened (the name may have moved on).
    if (fstat(fd, &opened) != 0 || opened.st_dev != st.st_dev || opened.st_ino != st.st_ino) {
      close(fd);
      return -1;
    }
    f = OpenFile{fd, st.st_dev, st.st_ino, generation};
  }
  if (pages) *pages = int(st.st_size / kEmsPageSize);
  return f.fd;
}

int HandlePageCount(uint16_t handle) {
  int pages = -1;
  return PagesFd(handle, &pages) < 0 ? -1 : pages;
}

}  // namespace platform::emm

namespace platform {

std::string EmmDirectory() {
  if (emm::DirFd() < 0) return "";
  const char* env = std::getenv("ZOL_EMM_DIR");
  if (env && *env) return env;
  return PrivateDirectory() + "/emm";
}

}  // namespace platform
