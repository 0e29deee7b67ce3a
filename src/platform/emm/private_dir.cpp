#include "platform/emm/private_dir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/workfiles/safe_files.h"

namespace platform {
namespace {

// Only this user may reach it: ours, a real directory, no group/other bits.
bool IsPrivate(const struct stat& st) {
  return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

int CheckedFd(int fd) { return KeepIfChecked(fd, IsPrivate); }

// A parent that others cannot use to swap our directory for theirs: owned by
// us or by root, and writable by others only with the sticky bit.
bool IsSafeParent(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  if (st.st_uid != geteuid() && st.st_uid != 0) return false;
  return (st.st_mode & 022) == 0 || (st.st_mode & S_ISVTX) != 0;
}

}  // namespace

int OpenPrivateDir(const std::string& path) {
  if (path.empty()) {
    errno = ENOENT;
    return -1;
  }
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return -1;
  return CheckedFd(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

int OpenPrivateDirAt(int parent_fd, const char* name) {
  if (mkdirat(parent_fd, name, 0700) != 0 && errno != EEXIST) return -1;
  return CheckedFd(openat(parent_fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

std::string PrivateDirectory() {
  const char* xdg = std::getenv("XDG_RUNTIME_DIR");
  std::string candidates[2];
  if (xdg && xdg[0] == '/' && IsSafeParent(xdg)) candidates[0] = std::string(xdg) + "/zol";
  candidates[1] = "/tmp/zol-" + std::to_string(geteuid());
  for (const std::string& dir : candidates) {
    if (dir.empty()) continue;
    int fd = OpenPrivateDir(dir);
    if (fd >= 0) {
      close(fd);
      return dir;
    }
  }
  return "";
}

}  // namespace platform
