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
  struct stat st;
  return fstat(fd, &st) == 0 ? RealPathOf(fd, st.st_dev, st.st_ino) : std::string();
}

std::string RealPathOf(int fd, dev_t dev, ino_t ino) {
  char buf[PATH_MAX];
  ssize_t n = readlink(FdPath(fd).c_str(), buf, sizeof buf);
  if (n <= 0 || n >= ssize_t(sizeof buf) || buf[0] != '/') return std::string();
  std::string path(buf, size_t(n));
  // A removed directory reads as "PATH (deleted)": only a path that still
  // leads to the same inode is its path.
  struct stat now;
  if (stat(path.c_str(), &now) != 0 || now.st_dev != dev || now.st_ino != ino) return std::string();
  return path;
}

}  // namespace platform::dosimpl
