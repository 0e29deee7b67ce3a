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
  return c.fd;
}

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

std::string PagesFile(uint16_t handle) { return std::to_string(handle) + ".pages"; }
std::string NameFile(uint16_t handle) { return std::to_string(handle) + ".name"; }

int OpenPages(uint16_t handle, int* pages) {
  int dir = DirFd();
  if (dir < 0 || handle < kFirstHandle || handle > kLastHandle) return -1;
  int fd = openat(dir, PagesFile(handle).c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size % kEmsPageSize != 0) {
    close(fd);
    return -1;
  }
  if (pages) *pages = int(st.st_size / kEmsPageSize);
  return fd;
}

int HandlePageCount(uint16_t handle) {
  int pages = -1;
  int fd = OpenPages(handle, &pages);
  if (fd < 0) return -1;
  close(fd);
  return pages;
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
