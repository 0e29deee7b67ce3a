#include "platform/dos/host_fd.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>

namespace platform::dosimpl {

void UniqueFd::Reset(int fd) {
  if (fd_ >= 0) close(fd_);
  fd_ = fd;
}

std::string FdPath(int fd, std::string_view name) {
  std::string p = "/proc/self/fd/" + std::to_string(fd);
  if (!name.empty()) {
    p += '/';
    p += name;
  }
  return p;
}

std::string RealPathOf(int fd) {
  char buf[PATH_MAX];
  ssize_t n = readlink(FdPath(fd).c_str(), buf, sizeof buf);
  if (n <= 0 || n >= ssize_t(sizeof buf) || buf[0] != '/') return std::string();
  std::string path(buf, size_t(n));
  // A removed directory reads as "PATH (deleted)": only a path that still
  // leads to the same inode is its path.
  struct stat a, b;
  if (fstat(fd, &a) != 0 || stat(path.c_str(), &b) != 0 || a.st_dev != b.st_dev || a.st_ino != b.st_ino)
    return std::string();
  return path;
}

}  // namespace platform::dosimpl
